/*
 * Sorts the viewer's arguments in one pass into the temporary flag and the first plain word, which
 * is the file; later plain words are ignored.
 */
#include "viewer/viewer_command_line_info.h"

namespace tamsor::viewer {
namespace {

constexpr char kTempFlag[] = "temp";

bool IsTempFlag(const QString& word) {
    return word.trimmed().toLower() == QLatin1String(kTempFlag);
}

}  // namespace

CTsqViewerCommandLineInfo CTsqViewerCommandLineInfo::Parse(const QStringList& arguments) {
    CTsqViewerCommandLineInfo info;
    for (const QString& argument : arguments) {
        const bool slashFlag = argument.startsWith('/') && IsTempFlag(argument.mid(1));
        const bool dashFlag = argument.startsWith('-');
        // "/tmp/r.htm" is no known flag and goes on to be the file, while "-tempfile" enters this
        // branch and changes nothing.
        if (slashFlag || dashFlag) {
            info.temp = info.temp || IsTempFlag(argument.mid(1));
        } else if (info.fileName.isEmpty()) {
            info.fileName = argument;
        }
    }
    return info;
}

}  // namespace tamsor::viewer
