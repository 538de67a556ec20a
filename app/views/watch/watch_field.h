// The fields that can be watched, and how their values are read from a frame. Needs no widget.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/layers/filter/filter_criterion.h"

namespace tamsor {

class CProtocolAttribute;
struct FrameItem;

struct WatchField {
    // Every occurrence of the field, joined by ", "; empty when the item has none.
    std::string GetValue(const FrameItem& item) const;

    std::string protocolName;
    std::string fieldName;
    // A built-in field, or a field of a protocol extension.
    std::variant<FilterCriterionId, const CProtocolAttribute*> source;
};

struct WatchProtocol {
    std::string name;
    std::vector<WatchField> fields;
};

// The built-in protocols, then those of the extensions.
std::vector<WatchProtocol> ListWatchProtocols(bool showCorvomux);

}  // namespace tamsor
