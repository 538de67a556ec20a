#include "extensions/sccp/dictionary/phrase_dictionary.h"

#include <cstdlib>

#include "extensions/sccp/dictionary/xmj_reader.h"

namespace tamsor::sccp {

PhraseDictionary PhraseDictionary::Load(const std::filesystem::path& file) {
    constexpr int kRootLevel = 1;
    PhraseDictionary dictionary;
    XMJ_Reader reader;
    bool found = reader.XMJ_readFile(file, "phrases") && reader.XMJ_findGroup("phrase", kRootLevel);
    for (; found; found = reader.XMJ_nextGroup("phrase", kRootLevel)) {
        const std::optional<std::string> key = reader.XMJ_getAttribute("i");
        const std::optional<std::string> text = reader.XMJ_getAttribute("t");
        if (key && text) {
            dictionary.phrases_.emplace(std::strtol(key->c_str(), nullptr, 10), *text);
        }
    }
    return dictionary;
}

const std::string* PhraseDictionary::GetPhrase(std::uint32_t index) const {
    const auto phrase = phrases_.find(KeyOf(index));
    return phrase == phrases_.end() ? nullptr : &phrase->second;
}

}  // namespace tamsor::sccp
