#include "app/views/report/text_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include "app/views/common/frame_item.h"
#include "app/views/data/frame_text.h"
#include "app/views/data/hex_dump.h"
#include "app/views/decode/item_decode.h"
#include "engine/base/version_info.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Reports are text files: lines end in CR LF on disk.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (const char character : text) {
        if (character == '\n') {
            out += '\r';
        }
        out += character;
    }
    return out;
}

// The line ends of a text become single line feeds, and it ends in one.
std::string Lines(std::string text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            out += '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
            }
        } else {
            out += text[at];
        }
    }
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
    return out;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "_%m-%d-%Y_%H-%M-%S", &local);
    return text;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += character;
        }
    }
    return out;
}

std::string ReportVersionLine() {
    CVersionInfo version;
    if (!version.Open()) {
        return {};
    }
    const auto numbers = version.GetFileVersion();
    char line[128] = {};
    std::snprintf(line, sizeof line, "[%s %u.%u.%u.%u]\n\n", version.GetValue("ProductName").c_str(),
                  numbers[0], numbers[1], numbers[2], numbers[3]);
    return line;
}

std::optional<fs::path> CreateReportFile(const fs::path& folder) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        char unique[8] = {};
        std::snprintf(unique, sizeof unique, "%04X", static_cast<unsigned>(random() & 0xFFFF));
        const fs::path path = folder / ("Tsq" + std::string(unique) + TimeStamp() + ".htm");
        // Exclusive: a name that someone else made, or links elsewhere, is never written through.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file >= 0) {
            ::close(file);
            return path;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

CTextReportWriter::CTextReportWriter(std::vector<TextReportEntry> entries, TextReportOptions options)
    : entries_(std::move(entries)), options_(options) {}

std::string CTextReportWriter::Block(std::size_t index) const {
    const TextReportEntry& entry = entries_.at(index);
    std::string block;
    if (index > 0) {
        block += "\n<hr size=\"4\">\n\n";
    }
    if (!entry.frameListLine.empty()) {
        block += "[" + EscapeHtml(entry.frameListLine) + "]\n\n";
    }
    const bool wantsItem = options_.hex || options_.text || options_.decode;
    const FrameItem item = wantsItem ? FetchFrameItem(entry.key) : FrameItem{};
    const std::span<const std::uint8_t> data = item ? item.node->GetData() : std::span<const std::uint8_t>();
    const CDecodeTree tree =
        item && (options_.text || options_.decode) ? DecodeFrameItem(item) : CDecodeTree();
    bool written = false;
    if (options_.hex) {
        const ByteInterval all{0, static_cast<int>(data.size()) - 1};
        block +=
            EscapeHtml(data.empty() ? std::string() : Lines(FormatHexDump(data, all, kFrameHexFormat, "\n")));
        written = true;
    }
    if (options_.text) {
        if (written) {
            block += "\n";
        }
        block += EscapeHtml(Lines(CFrameText(data, tree.GetPacketOffset()).GetText()));
        written = true;
    }
    if (options_.decode) {
        if (written) {
            block += "\n";
        }
        block += EscapeHtml(Lines(tree.GetDecodeText("\n")));
    }
    return block;
}

bool CTextReportWriter::Write(const fs::path& path, const Progress& progress, std::string* error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) {
            *error = "The report file could not be created.";
        }
        return false;
    }
    const std::string title = EscapeHtml(path.string());
    file << WithCrLf("<html>\n<head>\n<title>" + title + "</title>\n</head>\n<body>\n<pre>");
    if (options_.header) {
        file << WithCrLf(EscapeHtml(ReportVersionLine()));
    }
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        file << WithCrLf(Block(index));
        if (!file) {
            break;
        }
        const auto bytes = static_cast<std::uint64_t>(file.tellp());
        const std::string next = index + 1 < entries_.size() ? entries_[index + 1].frameCell : std::string();
        if (progress && !progress(bytes, index + 1, entries_.size(), next)) {
            break;
        }
    }
    file << WithCrLf("</pre>\n</body>\n</html>\n");
    file.flush();
    if (!file) {
        if (error) {
            *error = "The report could not be written whole; the disk may be full.";
        }
        return false;
    }
    return true;
}

}  // namespace tamsor
