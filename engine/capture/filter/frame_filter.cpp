#include "engine/capture/filter/frame_filter.h"

#include "engine/extension/decode_node.h"
#include "engine/layers/filter/filter_file_lines.h"

namespace tamsor {

void CFrameFilter::Write(std::ostream& out) const {
    CFilterSet::Write(out);
    WriteTextLine(out, bpfText_);
}

bool CFrameFilter::KeepMatchingItems(CLayerNode& layer) const {
    std::vector<CDecodeNode*> refused =
        layer.TakeOutItems([this](const CDecodeNode& item) { return !MatchItem(item); });
    DeleteMessages(refused);
    return !layer.GetChildren().empty();
}

bool CFrameFilter::Read(std::istream& in) {
    const bool usable = CFilterSet::Read(in);
    bpfText_ = ReadTextLine(in);
    return usable;
}

}  // namespace tamsor
