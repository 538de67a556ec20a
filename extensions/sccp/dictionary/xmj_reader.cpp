#include "extensions/sccp/dictionary/xmj_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

namespace tamsor::sccp {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr int kDeepestLevel = 30;
constexpr std::size_t kLongestValue = 255;
constexpr std::size_t kLargestFile = 1 << 20;
constexpr char kHiddenBit = '\x80';
constexpr char kNotReadError[] = "Execute, successfully, XMJ_readFile first. PLEASE!";

constexpr std::pair<std::string_view, char> kEntities[] = {
    {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

void Hide(std::string& data, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        data[i] |= kHiddenBit;
    }
}

// Hides what stands between each opening mark and the next closing mark, with or without the marks.
void HideBetween(std::string& data, std::string_view opening, std::string_view closing, bool withMarks) {
    for (std::size_t start = data.find(opening); start != kNone; start = data.find(opening, start)) {
        const std::size_t end = data.find(closing, start + opening.size());
        if (end == kNone) {
            return;
        }
        Hide(data, withMarks ? start : start + opening.size(), withMarks ? end + closing.size() : end);
        start = end + closing.size();
    }
}

// <name .../> becomes <name ...></name>.
std::string ExpandEmptyElements(std::string_view data) {
    std::string expanded;
    std::string_view openName;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '<') {
            const std::string_view rest = data.substr(i + 1);
            const auto end = std::find_if(rest.begin(), rest.end(), [](char c) {
                return IsBlank(c) || c == '/' || c == '<' || c == '>';
            });
            openName = std::string_view(rest.begin(), end);
        }
        if (data.substr(i, 2) == "/>") {
            expanded.append("></").append(std::exchange(openName, {}));
        } else {
            expanded += data[i];
        }
    }
    return expanded;
}

void HideElementText(std::string& data) {
    std::size_t textStart = kNone;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '>') {
            textStart = i + 1;
        } else if (data.compare(i, 2, "</") == 0) {
            Hide(data, std::exchange(textStart, kNone), i);
        }
    }
}

// `tag` is the inside of a start tag, behind the element's name.
std::optional<std::string_view> FindInStartTag(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name, 1); at != kNone; at = tag.find(name, at + 1)) {
        const auto equals = std::find_if_not(tag.begin() + at + name.size(), tag.end(), IsBlank);
        if (!IsBlank(tag[at - 1]) || equals == tag.end() || *equals != '=') {
            continue;
        }
        const auto start = std::find_if_not(equals + 1, tag.end(), IsBlank);
        if (start != tag.end() && *start == '"') {
            return std::string_view(start + 1, std::find(start + 1, tag.end(), '"'));
        }
        return std::string_view(start, std::find_if(start, tag.end(), IsBlank));
    }
    return std::nullopt;
}

// Room for the largest file is only made when the file is that large.
std::string ReadAtMost(std::istream& in, std::size_t limit) {
    std::string data;
    std::array<char, 1 << 14> chunk;
    while (data.size() < limit &&
           in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())).gcount() > 0) {
        data.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return data.substr(0, limit);
}

std::string Reveal(std::string_view value) {
    std::string text(value.substr(0, kLongestValue));
    for (char& c : text) {
        c &= ~kHiddenBit;
    }
    return XMJ_decodeEntities(text);
}

}  // namespace

bool XMJ_Reader::XMJ_readFile(const std::filesystem::path& file, std::string_view rootName) {
    *this = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail("No such file " + file.string() + "(pass1/2)");
    }
    // A dictionary holds at most 128 phrases of 255 bytes, so anything far larger is not one.
    data_ = ReadAtMost(in, kLargestFile + 1);
    if (data_.size() > kLargestFile) {
        data_.clear();
        return Fail("File too large " + file.string());
    }
    HideBetween(data_, "<!--", "-->", true);
    HideBetween(data_, "\"", "\"", false);
    data_ = ExpandEmptyElements(data_);
    HideElementText(data_);

    const std::optional<Element> root = FindElement(rootName, 0, data_.size());
    if (!root) {
        return Fail("Can't find ROOT " + std::string(rootName));
    }
    levels_.push_back(*root);
    return true;
}

bool XMJ_Reader::XMJ_findGroup(std::string_view name, int level) {
    if (!HasLevel(name, level)) {
        return false;
    }
    return EnterChild(name, level, levels_[level - 1].afterName) ||
           Fail("Can't find GROUP " + std::string(name));
}

bool XMJ_Reader::XMJ_nextGroup(std::string_view name, int level) {
    if (!HasLevel(name, level)) {
        return false;
    }
    const Element parent = levels_[level - 1];
    return EnterChild(name, level, std::max(parent.afterName, parent.nextChild)) ||
           Fail((parent.nextChild == 0 ? "Can't find any groups " : "Can't find any more groups ") +
                std::string(name));
}

std::optional<std::string> XMJ_Reader::XMJ_getAttribute(std::string_view name) {
    if (levels_.empty()) {
        Fail(kNotReadError);
        return std::nullopt;
    }
    const std::string_view data = data_;
    const Element& element = levels_.back();
    const std::size_t tagEnd = data.find('>', element.afterName);
    if (const auto value = FindInStartTag(data.substr(element.afterName, tagEnd - element.afterName), name)) {
        return Reveal(*value);
    }
    if (const std::optional<Element> child = FindElement(name, tagEnd, element.closingTag)) {
        const std::string_view content = data.substr(child->afterName, child->closingTag - child->afterName);
        return Reveal(content.substr(content.rfind('>') + 1));
    }
    Fail("Can't find attribute " + std::string(name));
    return std::nullopt;
}

std::optional<XMJ_Reader::Element> XMJ_Reader::FindElement(std::string_view name, std::size_t from,
                                                           std::size_t to) {
    to = std::min(to, data_.size());
    const std::string opening = "<" + std::string(name);
    const std::string closing = "</" + std::string(name) + ">";
    for (std::size_t at = FindFrom(opening, from); at != kNone && at + opening.size() < to;
         at = FindFrom(opening, at + 1)) {
        const std::size_t afterName = at + opening.size();
        if (data_[afterName] == '>' || IsBlank(data_[afterName])) {
            const std::size_t closingTag = FindFrom(closing, afterName);
            return closingTag == kNone || closingTag + closing.size() > to
                       ? std::nullopt
                       : std::optional(Element{afterName, closingTag});
        }
    }
    return std::nullopt;
}

std::size_t XMJ_Reader::FindFrom(const std::string& text, std::size_t from) {
    SearchResult& last = searches_[text];
    if (!last.searched || from < last.from || from > last.at) {
        last = {true, from, data_.find(text, from)};
    }
    return last.at;
}

bool XMJ_Reader::HasLevel(std::string_view name, int level) {
    if (levels_.empty()) {
        return Fail(kNotReadError);
    }
    if (level < 1 || level > kDeepestLevel) {
        return Fail("Too deep! Limit " + std::to_string(kDeepestLevel));
    }
    return level <= std::ssize(levels_) || Fail("Higher group missing " + std::string(name));
}

bool XMJ_Reader::EnterChild(std::string_view name, int level, std::size_t from) {
    const std::optional<Element> child = FindElement(name, from, levels_[level - 1].closingTag);
    if (child) {
        levels_.resize(level);
        levels_.back().nextChild = child->afterName;
        levels_.push_back(*child);
    }
    return child.has_value();
}

bool XMJ_Reader::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

std::string XMJ_decodeEntities(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                         [text](const auto& row) { return text.starts_with(row.first); });
        const bool found = entity != std::end(kEntities);
        decoded += found ? entity->second : text.front();
        text.remove_prefix(found ? entity->first.size() : 1);
    }
    return decoded;
}

}  // namespace tamsor::sccp
