// One row per filter criterion: frames, built from their bytes, on whose layer the criterion holds, and
// where it makes sense frames of the same protocol on which it does not.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/layers/filter/filter_criterion.h"
#include "engine/layers/frame.h"
#include "engine/layers/layer.h"
#include "libs/decode/port_protocol.h"
#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// One frame off the wire or off a TDM span.
struct Wire {
    Packet bytes;
    std::optional<TdmLinkSubtype> span = std::nullopt;
};

Wire Eth(Packet bytes);
Wire Span(Packet bytes, TdmLinkSubtype subtype);

// Frames decoded in order by one engine; the layer asked is the last that the last frame gave. Frames
// before it set up what it needs, such as the call that announced its port.
struct Scene {
    std::vector<Wire> frames;
    std::vector<PortMapEntry> ports = {};
    // When set, the frames come from this real capture instead: the first layer whose summary holds
    // `summaryPart`.
    std::string_view capture = {};
    std::string_view summaryPart = {};
};

Scene Frames(std::vector<Wire> frames, std::vector<PortMapEntry> ports = {});
Scene FromCapture(std::string_view capture, std::string_view summaryPart);

// Empty when the scene gives no layer, or needs the real captures and they are absent.
Handle<CLayer> DecodeScene(const Scene& scene);

struct CriterionRow {
    FilterCriterionId id;
    std::string_view text;  // the compare text, "1" for a criterion that takes no value
    Scene matching;
    std::optional<Scene> other = std::nullopt;
};

// Asks each row's criterion, as a filter event with its table entry, of the layers of its scenes.
void CheckRows(const std::vector<CriterionRow>& rows);

// The rows of each test file.
const std::vector<CriterionRow>& NetworkCriterionRows();
const std::vector<CriterionRow>& SipCriterionRows();
const std::vector<CriterionRow>& MegacoCriterionRows();
const std::vector<CriterionRow>& MgcpCriterionRows();
const std::vector<CriterionRow>& TdmCriterionRows();
const std::vector<CriterionRow>& H323CriterionRows();
const std::vector<CriterionRow>& MediaCriterionRows();

}  // namespace tamsor::test
