// Reads any bytes as the phrase dictionary that Skinplug loads from beside itself, "SCCP-dictionary.xml",
// and asks it for every phrase that a message can name. The same bytes are walked as the reader's other
// users would: groups nested to the deepest level, and attributes given as values or as child elements.
// Nothing may crash, hang, or allocate more than the bytes justify.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "extensions/sccp/dictionary/phrase_dictionary.h"
#include "extensions/sccp/dictionary/xmj_reader.h"
#include "fuzz/support/memory_file.h"

namespace tamsor::sccp {
namespace {

// A message names a phrase in seven bits.
constexpr std::uint32_t kPhraseCount = 128;
constexpr std::size_t kLongestPhrase = 255;
constexpr int kDeepestLevel = 30;

constexpr std::string_view kNames[] = {"phrases", "phrase", "i", "t", "a"};

// Goes down through the first group of each level; `groupsLeft` bounds the walk.
void Walk(XMJ_Reader& reader, int level, int& groupsLeft) {
    if (level > kDeepestLevel + 1) {
        return;
    }
    bool descended = false;
    for (const std::string_view name : kNames) {
        for (bool found = reader.XMJ_findGroup(name, level); found && groupsLeft > 0;
             found = reader.XMJ_nextGroup(name, level), --groupsLeft) {
            for (const std::string_view attribute : kNames) {
                if (const auto value = reader.XMJ_getAttribute(attribute);
                    value && value->size() > kLongestPhrase) {
                    std::abort();
                }
            }
            if (!std::exchange(descended, true)) {
                Walk(reader, level + 1, groupsLeft);
            }
        }
    }
}

}  // namespace
}  // namespace tamsor::sccp

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    const fuzz::MemoryFile file({reinterpret_cast<const char*>(data), size});
    if (!file.IsOpen()) {
        return 0;
    }
    const sccp::PhraseDictionary dictionary = sccp::PhraseDictionary::Load(file.GetPath());
    for (std::uint32_t index = 0; index < sccp::kPhraseCount; ++index) {
        if (const std::string* phrase = dictionary.GetPhrase(index);
            phrase && phrase->size() > sccp::kLongestPhrase) {
            std::abort();
        }
    }
    for (const std::string_view root : {"phrases", "phrase"}) {
        sccp::XMJ_Reader reader;
        if (reader.XMJ_readFile(file.GetPath(), root)) {
            int groupsLeft = 1000;
            sccp::Walk(reader, 1, groupsLeft);
        }
    }
    return 0;
}
