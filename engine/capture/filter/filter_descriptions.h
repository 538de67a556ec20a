// Filters and triggers in words, a line for each protocol. Both are empty for a disabled set.
#pragma once

#include <string>

namespace tamsor {

class CFrameFilter;
class CFrameTrigger;

std::string DescribeFilter(const CFrameFilter& filter);
std::string DescribeTrigger(const CFrameTrigger& trigger);

}  // namespace tamsor
