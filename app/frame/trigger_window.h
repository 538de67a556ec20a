// Tells the user that a trigger has fired, without holding up the capture. A later trigger replaces the text.
// Interface thread only.
#pragma once

#include <QDialog>

class QLabel;

namespace tamsor {

class CTriggerWindow : public QDialog {
    Q_OBJECT

public:
    explicit CTriggerWindow(QWidget* parent);

    void ShowText(const QString& text);

private:
    QLabel* text_;
};

}  // namespace tamsor
