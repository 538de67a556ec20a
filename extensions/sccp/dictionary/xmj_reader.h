// A small, forgiving reader of XML-like files: attribute values may stand bare or as child elements, and
// text is seven-bit. One thread at a time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor::sccp {

class XMJ_Reader {
public:
    // True when the file holds the root element, which becomes level 1.
    bool XMJ_readFile(const std::filesystem::path& file, std::string_view rootName);
    // The first, and then each next, element of that name inside the one at `level` becomes current.
    bool XMJ_findGroup(std::string_view name, int level);
    bool XMJ_nextGroup(std::string_view name, int level);
    // The value of an attribute, or else of a child element, of the current element.
    std::optional<std::string> XMJ_getAttribute(std::string_view name);

    const std::string& GetLastError() const { return lastError_; }

private:
    // Positions in the data.
    struct Element {
        std::size_t afterName;
        std::size_t closingTag;
        // Where the search for the next child goes on; 0 until one was found.
        std::size_t nextChild = 0;
    };

    // The last search for each text, with where it began and what it found.
    struct SearchResult {
        bool searched = false;
        std::size_t from = 0;
        std::size_t at = 0;
    };

    std::optional<Element> FindElement(std::string_view name, std::size_t from, std::size_t to);
    // Where `text` next stands from `from` on. Siblings are visited in order and each looks for the same
    // closing tag, so a search that begins between the last one's start and its find is answered at once.
    std::size_t FindFrom(const std::string& text, std::size_t from);
    bool HasLevel(std::string_view name, int level);
    bool EnterChild(std::string_view name, int level, std::size_t from);
    bool Fail(std::string message);

    // Bit 7 hides comments, quoted values and element text from the search for structure.
    std::string data_;
    // The root first, the current element last.
    std::vector<Element> levels_;
    std::map<std::string, SearchResult, std::less<>> searches_;
    std::string lastError_;
};

std::string XMJ_decodeEntities(std::string_view text);

}  // namespace tamsor::sccp
