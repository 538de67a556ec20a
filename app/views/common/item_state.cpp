/*
 * Gives each item state its icon and tip from one table, indexed by the enum's value.
 */
#include "app/views/common/item_state.h"

#include "app/widgets/icons.h"

namespace tamsor {
namespace {

struct StateLook {
    const char* icon;
    const char* tip;
};

// In the order of ItemState.
constexpr StateLook kStateLooks[] = {
    {"", ""},
    {"missing-field", "Missing Field"},
    {"fragmented", "Fragmented"},
    {"malformed", "Malformed"},
};

}  // namespace

// Normal returns before the lookup, so no icon is loaded for its empty name.
QIcon GetStateIcon(ItemState state) {
    return state == ItemState::Normal ? QIcon() : LoadIcon(kStateLooks[static_cast<int>(state)].icon);
}

QString GetStateTip(ItemState state) {
    return kStateLooks[static_cast<int>(state)].tip;
}

}  // namespace tamsor
