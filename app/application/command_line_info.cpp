#include "app/application/command_line_info.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace tamsor {
namespace {

using Info = CTamsorixCommandLineInfo;

struct Option {
    const char* word;
    void (*onGiven)(Info&);
    void (*onValue)(Info&, const QString&);
    const char* values;
    const char* meaning;
};

std::uint32_t LeadingNumber(const QString& text) {
    return static_cast<std::uint32_t>(std::strtoll(qPrintable(text), nullptr, 10));
}

template <std::uint32_t kKind>
void SetFileLimit(Info& info, const QString& value) {
    info.captureOnly.fileLimit = {kKind, LeadingNumber(value)};
}

template <std::uint32_t kKind>
void SetStop(Info& info, const QString& value) {
    info.captureOnly.stop = {kKind, LeadingNumber(value)};
}

template <std::optional<QString> CaptureOnlyOptions::*kText>
void SetText(Info& info, const QString& value) {
    info.captureOnly.*kText = value;
}

template <std::optional<QStringList> Info::*kList>
void BeginList(Info& info) {
    info.*kList = (info.*kList).value_or(QStringList());
}

template <std::optional<QStringList> Info::*kList>
void AddToList(Info& info, const QString& value) {
    (info.*kList)->append(value);
}

constexpr Option kOptions[] = {
    {"dfilter", nullptr, [](Info& info, const QString& value) { info.displayFilterFile = value; }, "FILE.dft",
     "display filter in force from the start"},
    {"multiload", BeginList<&Info::loadList>, AddToList<&Info::loadList>, "FILE...",
     "load these capture files as one"},
    {"multiimport", BeginList<&Info::importList>, AddToList<&Info::importList>, "FILE...",
     "import these foreign capture files as one"},
    {"offline", [](Info& info) { info.captureOnly.offline = true; }, nullptr, "",
     "start in capture-only mode"},
    {"minimized", [](Info& info) { info.captureOnly.minimized = true; }, nullptr, "",
     "capture-only mode: start in the notification area"},
    {"folder", nullptr, SetText<&CaptureOnlyOptions::folder>, "FOLDER", "capture-only mode: where files go"},
    {"fileprefix", nullptr, SetText<&CaptureOnlyOptions::filePrefix>, "TEXT",
     "capture-only mode: file name prefix"},
    {"bpf", nullptr, SetText<&CaptureOnlyOptions::bpf>, "FILTER", "capture-only mode: BPF capture filter"},
    {"filemaxsize", nullptr, SetFileLimit<0>, "BYTES", "capture-only mode: a new file after so many bytes"},
    {"filemaxframes", nullptr, SetFileLimit<1>, "N", "capture-only mode: a new file after so many frames"},
    {"filemaxminutes", nullptr, SetFileLimit<2>, "N", "capture-only mode: a new file after so many minutes"},
    {"stopmaxfiles", nullptr, SetStop<1>, "N", "capture-only mode: stop after so many files"},
    {"stopmaxframes", nullptr, SetStop<2>, "N", "capture-only mode: stop after so many frames"},
    {"stopminutes", nullptr, SetStop<3>, "N", "capture-only mode: stop after so many minutes"},
    {"pushbutton", nullptr, [](Info& info, const QString& value) { info.pushButton = value; },
     "start|stop|exit", "press a button of the capture-only window of the running program"},
    {"automation", [](Info& info) { info.automation = true; }, nullptr, "",
     "start without a window, to be driven over D-Bus"},
    {"embedding", [](Info& info) { info.automation = true; }, nullptr, "", "the same as -automation"},
};

constexpr const char* kHelpWords[] = {"help", "h", "?"};

const Option* FindOption(const QString& word) {
    if (word.startsWith('-') || word.startsWith('/')) {
        for (const Option& option : kOptions) {
            if (word.mid(1).trimmed().compare(option.word, Qt::CaseInsensitive) == 0) {
                return &option;
            }
        }
    }
    return nullptr;
}

bool IsHelpWord(const QString& word) {
    // A slash too, as before any other option; a bare word is a file's name.
    static const QRegularExpression kPrefix("^(--?|/)");
    const QString trimmed = word.trimmed();
    const QRegularExpressionMatch prefix = kPrefix.match(trimmed);
    if (!prefix.hasMatch()) {
        return false;
    }
    const QString bare = trimmed.mid(prefix.capturedLength());
    return std::any_of(std::begin(kHelpWords), std::end(kHelpWords),
                       [&](const char* help) { return bare.compare(help, Qt::CaseInsensitive) == 0; });
}

}  // namespace

CTamsorixCommandLineInfo CTamsorixCommandLineInfo::Parse(const QStringList& words) {
    Info info;
    const Option* pending = nullptr;
    for (const QString& word : words) {
        const Option* option = FindOption(word);
        // Any other word that begins with a slash is a path.
        if (option || word.startsWith('-') || IsHelpWord(word)) {
            pending = option;
            if (option && option->onGiven) {
                option->onGiven(info);
            }
            if (!option && IsHelpWord(word)) {
                info.helpRequested = true;
            } else if (!option) {
                info.unknownOptions << word;
            }
        } else if (pending && pending->onValue) {
            pending->onValue(info, word.trimmed());
        } else if (info.fileName.isEmpty()) {
            info.fileName = word;
        }
    }
    return info;
}

QString CTamsorixCommandLineInfo::Usage() {
    QString text =
        "Usage: Tamsorix [FILE] [OPTION [VALUE...]]...\n"
        "Opens FILE, a capture in the program's own format or a foreign one. An option that takes\n"
        "values takes every word up to the next option; options may begin with - or /.\n\n";
    for (const Option& option : kOptions) {
        const QString words = QString("  -%1 %2").arg(option.word, option.values);
        text += words.leftJustified(34) + ' ' + option.meaning + '\n';
    }
    return text + QString("  -help").leftJustified(34) + " list the options and end\n";
}

}  // namespace tamsor
