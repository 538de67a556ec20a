#include "engine/layers/tdm/span_names.h"

#include <array>
#include <mutex>

namespace tamsor {
namespace {

bool Valid(int board, int span) {
    return board >= 0 && board < kMaxTdmBoards && span >= 0 && span < kSpansPerBoard;
}

struct SpanNames {
    std::mutex lock;
    std::array<std::array<std::string, kSpansPerBoard>, kMaxTdmBoards> names;

    SpanNames() {
        for (int board = 0; board < kMaxTdmBoards; ++board) {
            for (int span = 0; span < kSpansPerBoard; ++span) {
                names[board][span] = std::to_string(board) + "-Span " + static_cast<char>('A' + span);
            }
        }
    }
};

SpanNames& Table() {
    static SpanNames table;
    return table;
}

}  // namespace

std::string GetSpanName(int board, int span) {
    if (!Valid(board, span)) {
        return kInvalidSpanName;
    }
    SpanNames& table = Table();
    const std::lock_guard guard(table.lock);
    return table.names[board][span];
}

void SetSpanName(int board, int span, const std::string& name) {
    if (!Valid(board, span)) {
        return;
    }
    SpanNames& table = Table();
    const std::lock_guard guard(table.lock);
    table.names[board][span] = name;
}

}  // namespace tamsor
