// The folder chooser of "Save As EMF...", with fields for the size of a page. Interface thread.
#pragma once

#include <QFileDialog>

#include "controls/ladder/ladder_types.h"

class QSpinBox;

namespace tamsor {

class EmfFolderDialog : public QFileDialog {
    Q_OBJECT

public:
    EmfFolderDialog(LadderPageSize suggested, QWidget* parent);

    LadderPageSize PageSize() const;
    QString Folder() const { return selectedFiles().value(0); }

    void accept() override;

private:
    QSpinBox* AddCountField(const QString& label, const QString& name, int minimum, int maximum, int value);

    QSpinBox* events_ = nullptr;
    QSpinBox* nodes_ = nullptr;
};

}  // namespace tamsor
