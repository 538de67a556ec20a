// The viewer's command line: "/temp" marks the file as a temporary report that goes when the viewer
// is done with it. Interface thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace tamsor::viewer {

struct CTsqViewerCommandLineInfo {
    bool temp = false;
    QString fileName;

    // Absolute paths begin with "/", so a "/word" is a flag only when the word is a flag we know;
    // "-word" is always a flag, and unknown flags are passed over.
    static CTsqViewerCommandLineInfo Parse(const QStringList& arguments);
};

}  // namespace tamsor::viewer
