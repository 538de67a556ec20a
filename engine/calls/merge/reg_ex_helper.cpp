/*
 * Finds every match of a Perl-style pattern in a text and builds one string by expanding a
 * "$digit" format for each. SetExpression compiles the pattern, keeps the format and checks its
 * groups against the pattern; Merge then walks the matches, and AppendFormatted expands the format
 * through GroupAt.
 */
#include "engine/calls/merge/reg_ex_helper.h"

#include <algorithm>
#include <boost/regex.hpp>

namespace tamsor {

struct CRegExHelper::Expression {
    boost::regex compiled;
};

namespace {

constexpr int kNoGroup = -1;

int GroupAt(std::string_view format, std::size_t position) {
    // A "$" at the very end stands for itself; the size test also keeps the read below in range.
    if (format[position] != '$' || position + 1 == format.size()) {
        return kNoGroup;
    }
    const char digit = format[position + 1];
    return digit >= '0' && digit <= '9' ? digit - '0' : kNoGroup;
}

void AppendFormatted(std::string& output, std::string_view format, const boost::cmatch& match) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (const int group = GroupAt(format, i); group != kNoGroup) {
            output += match.str(group);
            // Skips the digit too: "$12" is group 1 followed by a literal 2.
            ++i;
        } else {
            output += format[i];
        }
    }
}

}  // namespace

RegExError CRegExHelper::SetExpression(std::string_view pattern, std::string_view format) {
    try {
        // A new object each time, since copies of the helper may still share the old one.
        expression_ = std::make_shared<Expression>(Expression{boost::regex(std::string(pattern))});
    } catch (const std::runtime_error&) {
        expression_.reset();
        return RegExError::BadExpression;
    }
    format_ = format;
    int highestGroup = kNoGroup;
    for (std::size_t i = 0; i < format.size(); ++i) {
        highestGroup = std::max(highestGroup, GroupAt(format, i));
    }
    const int groupCount = static_cast<int>(expression_->compiled.mark_count());
    // With one group in the pattern, "$0-$1" passes and "$2" is BadGroup; the expression stays set
    // either way.
    return highestGroup != kNoGroup && highestGroup <= groupCount ? RegExError::None : RegExError::BadGroup;
}

std::string CRegExHelper::Merge(std::string_view text) const {
    std::string output;
    if (!expression_) {
        return output;
    }
    try {
        boost::cregex_iterator match(text.data(), text.data() + text.size(), expression_->compiled);
        for (; match != boost::cregex_iterator(); ++match) {
            AppendFormatted(output, format_, *match);
        }
    } catch (const std::exception&) {
        // Too complex, or out of memory: either way the expression found nothing.
        output.clear();
    }
    return output;
}

}  // namespace tamsor
