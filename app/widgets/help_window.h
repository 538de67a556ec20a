// The manual's window: contents, index and search beside the page. One per program, made on the first
// request for help; never modal, and usable beside the modal dialog that asked for it. Interface thread
// only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "app/widgets/help.h"
#include "app/widgets/help_catalogue.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace tamsor {

class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    void Show(const HelpRequest& request);
    void ShowTopic(const HelpTopic* topic);
    const CHelpCatalogue& Catalogue() const { return catalogue_; }
    QString CurrentUrl() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void JoinModalWindow();
    void PlaceOnScreen(const QWidget* asker);
    void StandClearOfDialog();
    void FillContents();
    void MarkInContents(const QUrl& url);
    void FillIndex(const QString& filter);
    void RunSearch();

    CHelpCatalogue catalogue_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QListWidget* results_ = nullptr;
    QTextBrowser* page_ = nullptr;
    std::map<QString, QTreeWidgetItem*> contentsEntries_;  // by the file name of the page
    bool placed_ = false;
    QPointer<QWidget> joined_;  // the modal window that the manual answers beside
};

// Makes the manual the answer to every request for help in this program.
void InstallHelpWindow(QWidget* owner);

}  // namespace tamsor
