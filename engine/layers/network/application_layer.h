// The layer of a signalling protocol: a UDP or TCP layer joined with the protocol's own record, so that
// a protocol that runs over both is written once. The record class provides
//
//     static constexpr LayerTypeId kTypeId;
//     static constexpr std::string_view kMarker;
//     void Fill(const FillInput& input);
//     std::optional<bool> Match(const CTsqEvent& event) const;  // nothing: the transport answers
//         (or Match(const CLayer& layer, const CTsqEvent& event), for a record that reads its frame)
//     void Count(CTrafficStatistics& statistics) const;
//     Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
//     bool HasMediaChannels() const;
//     void Serialize(CRecordArchive& archive);
//
// and may provide `std::string ComposeSummary() const` to replace the decoder's summary, and
// `static constexpr bool kCallSummaryIsName = true` when its call messages carry the layer's own summary,
// and `CLayer::CallPart PeekCallPart(const CLayer& layer) const` when its fields tell what its call message
// would say of the call.
#pragma once

#include <typeinfo>

#include "engine/layers/call_message.h"
#include "engine/layers/decoding/fill_input.h"
#include "engine/layers/network/transport_layers.h"

namespace tamsor {

template <class Transport, class Info>
class CApplicationLayer final : public Transport {
public:
    using Transport::Transport;

    void Fill(const FillInput& input) { info_.Fill(input); }
    const Info& GetInfo() const { return info_; }

    LayerTypeId GetTypeId() const override { return Info::kTypeId; }

    void SetSummaryText(std::string_view text) override {
        if constexpr (requires { info_.ComposeSummary(); }) {
            Transport::SetSummaryText(info_.ComposeSummary());
        } else {
            Transport::SetSummaryText(text);
        }
    }

    bool Match(const CTsqEvent& event) const override {
        std::optional<bool> answer;
        if constexpr (requires { info_.Match(*this, event); }) {
            answer = info_.Match(*this, event);
        } else {
            answer = info_.Match(event);
        }
        return answer ? *answer : Transport::Match(event);
    }

    void UpdateStatistics(CTrafficStatistics& statistics) const override {
        info_.Count(statistics);
        Transport::UpdateStatistics(statistics);
    }

    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override {
        return info_.CreateCallMessage(*this, mode);
    }

    std::optional<CLayer::CallPart> PeekCallPart() const override {
        if constexpr (requires(const CLayer& layer) { info_.PeekCallPart(layer); }) {
            return info_.PeekCallPart(*this);
        } else {
            return std::nullopt;
        }
    }

    std::string GetCallSummary() const override {
        if constexpr (requires { requires Info::kCallSummaryIsName; }) {
            return std::string(Transport::GetName());
        } else {
            return Transport::GetCallSummary();
        }
    }

    bool HasMediaChannels() const override { return info_.HasMediaChannels(); }

private:
    std::string_view GetMarker() const override { return Info::kMarker; }

    void Serialize(CRecordArchive& archive) override {
        Transport::Serialize(archive);
        info_.Serialize(archive);
    }

    Info info_;
};

// The protocol's record of a layer, whichever transport carried it; null for another protocol's layer.
template <class Info>
const Info* GetLayerInfo(const CLayer& layer) {
    if (layer.GetTypeId() != Info::kTypeId) {
        return nullptr;
    }
    // Layers are asked for their record at the rate of frames, and nearly all of them are of the exact
    // class over UDP, which is told without a search of the class tree.
    if (typeid(layer) == typeid(CApplicationLayer<CUdpLayer, Info>)) {
        return &static_cast<const CApplicationLayer<CUdpLayer, Info>&>(layer).GetInfo();
    }
    if (const auto* overUdp = dynamic_cast<const CApplicationLayer<CUdpLayer, Info>*>(&layer)) {
        return &overUdp->GetInfo();
    }
    const auto* overTcp = dynamic_cast<const CApplicationLayer<CTcpLayer, Info>*>(&layer);
    return overTcp ? &overTcp->GetInfo() : nullptr;
}

}  // namespace tamsor
