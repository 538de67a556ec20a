// The jitter-buffer model and jitter display of one stream, and the colours of the play-out states.
// Interface thread.
#pragma once

#include <QDialog>

#include "app/calls/media/stream_media.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tamsor {

class CStreamJitterDialog : public QDialog {
    Q_OBJECT

public:
    CStreamJitterDialog(const StreamMediaSettings& settings, const QString& title, QWidget* parent);

    // What the user chose; the zoom is left as it was.
    StreamMediaSettings GetSettings() const;

private:
    StreamMediaSettings settings_;
    QComboBox* type_;
    QLineEdit* delay_;
    QCheckBox* showJitter_;
    QCheckBox* useMax_;
    QSpinBox* max_;
};

// Lists the colour of each play-out state as the waveforms show it.
class CWaveformLegend : public QWidget {
    Q_OBJECT

public:
    CWaveformLegend(const QString& title, QWidget* parent);
};

}  // namespace tamsor
