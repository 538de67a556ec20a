// The names of the two spans of each TDM board, which label the two ends of its signalling. Set by
// the interface thread, read by the processing worker: each name is replaced whole, under a lock.
#pragma once

#include <string>

namespace tamsor {

inline constexpr int kMaxTdmBoards = 8;
inline constexpr int kSpansPerBoard = 2;
inline constexpr char kInvalidSpanName[] = "Invalid ISDN Board or Span Id in Frame";

// Board 3, span 1 starts as "3-Span B".
std::string GetSpanName(int board, int span);
// A board outside 0..7 or a span outside 0..1 is ignored.
void SetSpanName(int board, int span, const std::string& name);

}  // namespace tamsor
