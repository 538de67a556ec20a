// The analyzer's command line. An option that takes a value takes every plain word up to the next option.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tamsor {

// What the command line changes in the capture-only settings. Kinds are numbered as they are there.
struct CaptureOnlyOptions {
    struct Limit {
        std::uint32_t kind = 0;
        std::uint32_t value = 0;
        bool operator==(const Limit&) const = default;
    };

    bool offline = false;
    bool minimized = false;
    std::optional<QString> folder;
    std::optional<QString> filePrefix;
    std::optional<QString> bpf;
    std::optional<Limit> fileLimit;  // 0 size, 1 frames, 2 minutes
    std::optional<Limit> stop;       // 1 files, 2 frames, 3 minutes
};

struct CTamsorixCommandLineInfo {
    // The words after the program's name.
    static CTamsorixCommandLineInfo Parse(const QStringList& words);

    QString fileName;
    QString displayFilterFile;
    // Present once the option was given, even without files.
    std::optional<QStringList> loadList;
    std::optional<QStringList> importList;
    std::optional<QString> pushButton;
    CaptureOnlyOptions captureOnly;
    // Started to be driven over D-Bus: no window is shown.
    bool automation = false;
    // Option words that mean nothing here, as given; the start goes on without them.
    QStringList unknownOptions;
    // -help, -h or -?: the options are listed and nothing starts.
    bool helpRequested = false;

    // One line for each option, for -help and after an unknown option.
    static QString Usage();
};

}  // namespace tamsor
