// The manual: HTML topics by context number, with their contents, an index of keywords and a search of their
// text. One window for the program, raised by every request. Interface thread only.
#pragma once

#include <QWidget>
#include <map>

#include "app/widgets/help.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace tamsor {

class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    CHelpWindow();

    // A topic that the manual does not have shows its contents.
    void Show(const HelpRequest& request);

    QString CurrentTopic() const;
    QStringList IndexEntries() const;
    // The titles of the topics that hold every word of the text.
    QStringList Search(const QString& text) const;

private:
    struct Topic {
        QString file;
        QString title;
        QString plainText;
        QStringList keywords;
    };

    void OpenFile(const QString& file);
    void FilterIndex(const QString& text);
    void ShowSearch(const QString& text);

    std::map<int, Topic> topics_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* indexText_;
    QListWidget* index_;
    QLineEdit* searchText_;
    QListWidget* results_;
    QTextBrowser* browser_;
};

// Makes the manual the program's help, for as long as the window lives.
void InstallHelpWindow(CHelpWindow& window);

}  // namespace tamsor
