#include "app/application/command_line_info.h"

#include <cstdlib>

namespace tamsor {
namespace {

using Info = CTamsorixCommandLineInfo;

struct Option {
    const char* word;
    void (*onGiven)(Info&);
    void (*onValue)(Info&, const QString&);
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
    {"dfilter", nullptr, [](Info& info, const QString& value) { info.displayFilterFile = value; }},
    {"multiload", BeginList<&Info::loadList>, AddToList<&Info::loadList>},
    {"multiimport", BeginList<&Info::importList>, AddToList<&Info::importList>},
    {"offline", [](Info& info) { info.captureOnly.offline = true; }, nullptr},
    {"minimized", [](Info& info) { info.captureOnly.minimized = true; }, nullptr},
    {"folder", nullptr, SetText<&CaptureOnlyOptions::folder>},
    {"fileprefix", nullptr, SetText<&CaptureOnlyOptions::filePrefix>},
    {"bpf", nullptr, SetText<&CaptureOnlyOptions::bpf>},
    {"filemaxsize", nullptr, SetFileLimit<0>},
    {"filemaxframes", nullptr, SetFileLimit<1>},
    {"filemaxminutes", nullptr, SetFileLimit<2>},
    {"stopmaxfiles", nullptr, SetStop<1>},
    {"stopmaxframes", nullptr, SetStop<2>},
    {"stopminutes", nullptr, SetStop<3>},
    {"pushbutton", nullptr, [](Info& info, const QString& value) { info.pushButton = value; }},
    {"automation", [](Info& info) { info.automation = true; }, nullptr},
    {"embedding", [](Info& info) { info.automation = true; }, nullptr},
};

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

}  // namespace

CTamsorixCommandLineInfo CTamsorixCommandLineInfo::Parse(const QStringList& words) {
    Info info;
    const Option* pending = nullptr;
    for (const QString& word : words) {
        const Option* option = FindOption(word);
        // Any other word that begins with a slash is a path.
        if (option || word.startsWith('-')) {
            pending = option;
            if (option && option->onGiven) {
                option->onGiven(info);
            }
        } else if (pending && pending->onValue) {
            pending->onValue(info, word.trimmed());
        } else if (info.fileName.isEmpty()) {
            info.fileName = word;
        }
    }
    return info;
}

}  // namespace tamsor
