// The filter files opened or saved last, newest first, kept from run to run as the settings keep recent
// files: values "File1" to "File4" of their own section. Interface thread only.
#pragma once

#include <QStringList>
#include <string>

namespace tamsor {

class CFilterRecentList {
public:
    static constexpr qsizetype kSize = 4;

    // Reads the section.
    explicit CFilterRecentList(std::string section);

    // Puts the path first, once.
    void Add(const QString& path);
    const QStringList& GetFiles() const { return files_; }
    // The folder of the newest entry, or nothing.
    QString GetLastFolder() const;
    void Write() const;

private:
    std::string section_;
    QStringList files_;
};

}  // namespace tamsor
