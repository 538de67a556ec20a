// A case-sensitive Perl-style expression with a format such as "$1" that says what to take from each match.
// Copies share the compiled expression, and any thread may match.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tamsor {

enum class RegExError { None = 0, BadExpression = 1, BadGroup = 2 };

class CRegExHelper {
public:
    // In the format, "$" and one digit stand for a group and everything else for itself. BadGroup means
    // that the format names no group, or one that the pattern lacks.
    RegExError SetExpression(std::string_view pattern, std::string_view format);

    // The format applied to every match in the text, joined. Empty without a compiled expression, and when
    // matching is given up as too complex.
    std::string Merge(std::string_view text) const;

private:
    struct Expression;

    std::shared_ptr<const Expression> expression_;
    std::string format_;
};

}  // namespace tamsor
