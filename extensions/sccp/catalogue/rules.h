// The role rules and predicates that many rows of the catalogue share.
#pragma once

#include "extensions/sccp/catalogue/message_type.h"

namespace tamsor::sccp {

inline bool Always(const Captures&) {
    return true;
}

inline AssociationRole CallIf(bool condition) {
    return condition ? AssociationRole::Call : AssociationRole::None;
}

template <AssociationRole role>
AssociationRole Role(const Captures&, SccpVersion) {
    return role;
}

// Part of a call when the message got as far as these values.
template <Slot... slots>
AssociationRole CallWith(const Captures& captures, SccpVersion) {
    return CallIf((captures.Has(slots) && ...));
}

template <Slot... slots>
AssociationRole CallWithNonZero(const Captures& captures, SccpVersion) {
    return CallIf(((captures.Get(slots) != 0) && ...));
}

// For values that came with version 4.0.1: before it, the message is always part of a call.
template <Slot... slots>
AssociationRole CallWithSince401(const Captures& captures, SccpVersion version) {
    return CallIf(version == SccpVersion::V303 || (captures.Has(slots) && ...));
}

}  // namespace tamsor::sccp
