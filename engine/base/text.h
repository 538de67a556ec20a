// Small operations on byte texts. The results point into the argument.
#pragma once

#include <string_view>
#include <vector>

namespace tamsor {

// Without the white space at both ends.
std::string_view Trim(std::string_view text);

// The pieces between the separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace tamsor
