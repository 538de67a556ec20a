/*
 * Turns a list of frames into one HTML page of preformatted text. CreateReportFile claims a new
 * empty file; CTextReportWriter::Write fills a given path with one Block per entry and asks the
 * progress callback after each whether to go on. A frame's text passes through three steps in a
 * fixed order: Lines reduces line ends to single feeds, EscapeHtml makes the text fit for HTML,
 * and WithCrLf widens the feeds at the very end. In another order, carriage returns would show up
 * as escapes or be doubled.
 */
#include "app/views/report/text_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // Expects bare line feeds: a CR LF in the input would come out as CR CR LF.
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
        // CR LF counts as one line end, and so does a lone CR: "a\r\nb\rc" becomes "a\nb\nc\n".
        if (text[at] == '\r') {
            out += '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
            }
        } else {
            out += text[at];
        }
    }
    // An empty text stays empty and gets no line of its own.
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
    return out;
}

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

std::string_view EntityOf(char character) {
    switch (character) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return {};
    }
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts the text, or 0 for a byte that starts none
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text) {
    struct Lead {
        unsigned char first, last;  // of the lead byte
        unsigned char secondLow, secondHigh;
        std::size_t length;
    };
    // The range of the second byte makes the stricter checks: E0 80 80 is refused because 80 lies
    // below A0. Lead bytes in no row, such as C0 or F5, fall through to the final 0.
    constexpr Lead kLeads[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    // Needs a text that is not empty, which the loop in EscapeHtml ensures.
    const auto first = static_cast<unsigned char>(text.front());
    for (const Lead& lead : kLeads) {
        if (first < lead.first || first > lead.last) {
            continue;
        }
        if (lead.length == 1) {
            return 1;
        }
        if (text.size() < lead.length) {
            return 0;
        }
        const auto second = static_cast<unsigned char>(text[1]);
        if (second < lead.secondLow || second > lead.secondHigh) {
            return 0;
        }
        for (std::size_t at = 2; at < lead.length; ++at) {
            if (!IsContinuation(text[at])) {
                return 0;
            }
        }
        return lead.length;
    }
    return 0;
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
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        const auto byte = static_cast<unsigned char>(text.front());
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (length == 0 || (byte < kFirstPrintable && byte != '\n' && byte != '\t') ||
                   byte == kDelete) {
            char escape[8] = {};
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else if (const std::string_view entity = EntityOf(text.front()); !entity.empty()) {
            out += entity;
        } else {
            out += text.front();
        }
        // A byte that starts no sequence is escaped alone and the next one is tried afresh, so a
        // cut-off E2 82 at the end becomes \xE2\x82. The step of at least 1 keeps the loop moving.
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

std::string ReportVersionLine() {
    CVersionInfo version;
    // Without version data the line is empty, and the report simply has no version line.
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
        // Closed at once; the empty file keeps the name reserved until it is opened for writing.
        if (file >= 0) {
            ::close(file);
            return path;
        }
        // Only a taken name is worth another random one. An error such as a missing folder would
        // meet the next name too, so it ends the search.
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
    // When only the frame-list line is wanted, the frame is neither fetched nor decoded. If the
    // fetch gives no item, data and tree stay empty and the block is still written.
    const bool wantsItem = options_.hex || options_.text || options_.decode;
    const FrameItem item = wantsItem ? FetchFrameItem(entry.key) : FrameItem{};
    const std::span<const std::uint8_t> data = item ? item.node->GetData() : std::span<const std::uint8_t>();
    // The text section needs the tree as well, for the packet offset.
    const CDecodeTree tree =
        item && (options_.text || options_.decode) ? DecodeFrameItem(item) : CDecodeTree();
    bool written = false;
    if (options_.hex) {
        // The interval includes its last index, so 4 bytes give 0 to 3. No bytes would give 0 to
        // -1, so the dump is skipped for empty data.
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
    // Truncating an existing file leaves its permissions alone, so one made by CreateReportFile
    // stays at mode 0600.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) {
            *error = "The report file could not be created.";
        }
        return false;
    }
    const std::string title = EscapeHtml(path.string());
    // Every byte that is no UTF-8 text is written as an escape, so the head can say what the file is.
    file << WithCrLf("<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                     "</title>\n</head>\n<body>\n<pre>");
    if (options_.header) {
        file << WithCrLf(EscapeHtml(ReportVersionLine()));
    }
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        file << WithCrLf(Block(index));
        // Tested before tellp, which gives -1 on a failed stream and would turn into a huge byte
        // count. The stream stays failed, so the error branch below still reports it.
        if (!file) {
            break;
        }
        const auto bytes = static_cast<std::uint64_t>(file.tellp());
        const std::string next = index + 1 < entries_.size() ? entries_[index + 1].frameCell : std::string();
        // A refusal by the callback ends the loop but is no error: the closing tags follow, and
        // Write returns true with the blocks written so far.
        if (progress && !progress(bytes, index + 1, entries_.size(), next)) {
            break;
        }
    }
    file << WithCrLf("</pre>\n</body>\n</html>\n");
    // Buffered bytes are handed to the system here, so a failed write shows up in the test that
    // follows.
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
