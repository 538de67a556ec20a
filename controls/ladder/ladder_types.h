// The small value types of the ladder control's interface.
#pragma once

#include <QtGlobal>

#include "controls/common/box.h"

namespace tamsor {

// How the bar of a node is filled.
enum class LadderNodeType { Solid = 1, Hatched = 2, Orange = 3 };

enum class LadderItemKind { None = -1, Node = 0, Event = 1 };
enum class LadderButton { Left = 1, Right = 2, Middle = 3 };
enum class LadderAction { Down = 1, Up = 2, DoubleClick = 3 };
enum class LadderBar { Columns = 0, Rows = 1 };
enum class LadderDirection { Left, Right };

// A node or an event, by its number.
struct LadderItem {
    LadderItemKind kind = LadderItemKind::None;
    int number = -1;

    bool operator==(const LadderItem&) const = default;
};

struct LadderHitItem {
    Box box;
    LadderItem item;
};

struct LadderEventTime {
    qint64 seconds = 0;
    int microseconds = 0;
    double delta = 0;  // seconds since the previous frame
};

// How a ladder's column width follows its labels while its host sets none: it fits the widest label, from
// `usual` up to `widest`, and gives way as far as `narrowest` where the view would otherwise show fewer
// than two lifelines, or in a view too narrow for two, none.
struct LadderColumnFit {
    int narrowest = 0;
    int usual = 0;
    int widest = 0;
};

// How many rows and columns a screen or a sheet holds.
struct LadderPageSize {
    int events = 0;
    int nodes = 0;

    bool operator==(const LadderPageSize&) const = default;
};

}  // namespace tamsor
