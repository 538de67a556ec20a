// The phrases that a call manager refers to by number instead of sending their text. Filled while the
// library loads and only read afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tamsor::sccp {

class PhraseDictionary {
public:
    // The file is optional: one that is missing or damaged gives an empty dictionary.
    static PhraseDictionary Load(const std::filesystem::path& file);

    static constexpr long KeyOf(std::uint32_t index) { return kFirstKey + index; }
    // Null when there is no such phrase.
    const std::string* GetPhrase(std::uint32_t index) const;

private:
    static constexpr long kFirstKey = 100;

    std::map<long, std::string> phrases_;
};

}  // namespace tamsor::sccp
