// The viewer's Find dialog: stays open beside the page and searches it on every Find Next.
// Interface thread only.
#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tamsor::viewer {

class CFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit CFindDialog(QWidget* parent = nullptr);

    QString Text() const;
    QTextDocument::FindFlags Flags() const;

signals:
    void FindNext();

private:
    QLineEdit* text_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QPushButton* findNext_;
};

}  // namespace tamsor::viewer
