// The version information of the product's programs and libraries, which is compiled in. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

struct VersionString {
    std::string name;
    std::string value;
};

// The twelve standard values from "Comments" to "SpecialBuild"; none for an unknown module. A module is
// named by its file ("TsqViewer"); the empty name stands for the running program.
std::vector<VersionString> GetVersionStrings(std::string_view module = {});

class CVersionInfo {
public:
    bool Open(std::string_view module = {});

    // Empty when there is no such value.
    std::string GetValue(std::string_view name) const;
    // The four numbers of the version, most significant first.
    std::array<std::uint16_t, 4> GetFileVersion() const;

private:
    std::vector<VersionString> strings_;
};

}  // namespace tamsor
