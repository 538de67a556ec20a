// A layer that answers filter criteria from a table of texts.
#pragma once

#include <map>

#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/layer.h"

namespace tamsor::test {

class FieldLayer : public CLayer {
public:
    using Fields = std::map<FilterCriterionId, std::string>;

    FieldLayer(std::initializer_list<Fields::value_type> fields) : fields_(fields) {}

    bool Match(const CTsqEvent& event) const override {
        const auto field = fields_.find(event.GetFieldId());
        return field != fields_.end() && event.CompareText(field->second);
    }

private:
    Fields fields_;
};

}  // namespace tamsor::test
