// The support dialog: where to find help, with links to the support site and a ready e-mail to the
// support team. Interface thread only.
#pragma once

#include <QDialog>

class QSplitter;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace tamsor {

// The manual's topic on getting support.
inline constexpr int kSupportHelpContext = 50;

// "mailto:" with the address, the subject and an empty body, blanks and line feeds escaped.
QString SupportMailUrl(const QString& emailAddress, const QString& subject);

class CSupportDialog : public QDialog {
    Q_OBJECT

public:
    // Empty addresses stand for the library's own.
    CSupportDialog(const QString& module, QWidget* parent, const QString& webAddress,
                   const QString& emailAddress);

    const QString& Title() const { return title_; }
    QString SupportText() const;

public slots:
    void OnSendEmail();
    void OnHelp();

protected:
    // The bar goes back to a third of the width whenever the dialog is resized.
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillTree();
    void ShowSupportPage();
    void OnLink(const QUrl& url);

    QString webAddress_;
    QString emailAddress_;
    QString title_;
    QTreeWidget* tree_ = nullptr;
    QTextBrowser* pane_ = nullptr;
    QSplitter* splitter_ = nullptr;
    bool textFilled_ = false;
};

}  // namespace tamsor
