// A capture or display filter: its events, and the BPF text for the adapters. A plain value.
#pragma once

#include "engine/capture/filter/event_set.h"

namespace tamsor {

class CLayerNode;

class CFrameFilter : public CFilterSet {
public:
    bool Match(const CLayer& layer) const { return Evaluate(layer).holds; }
    bool MatchItem(const CDecodeNode& item) const { return EvaluateItem(item).holds; }
    // For a layer that the filter refuses: gives every message back to its protocol that the filter
    // refuses too, at any depth, with the messages below it. True when the layer keeps a message.
    bool KeepMatchingItems(CLayerNode& layer) const;

    const std::string& GetBpfText() const { return bpfText_; }
    void SetBpfText(std::string text) { bpfText_ = std::move(text); }

    // The set's lines, then the BPF text.
    void Write(std::ostream& out) const;
    bool Read(std::istream& in);

private:
    std::string bpfText_;
};

}  // namespace tamsor
