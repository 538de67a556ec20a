// The layer of an H.225.0 RAS message, filled from the decoder's records. It does not change once filled,
// so any thread may read it.
#pragma once

#include <string>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

class CRasInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::H225Ras;
    static constexpr std::string_view kMarker = "H.225-RAS";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxCallIdBytes = 31;

    void Fill(const FillInput& input);

    // Upper-case hex digits; empty when the message names no call.
    const std::string& GetCallId() const { return callId_; }
    std::uint32_t GetSequenceNumber() const { return sequenceNumber_; }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    CLayer::CallPart PeekCallPart(const CLayer&) const { return {.hasCallInfo = true}; }
    bool HasMediaChannels() const { return false; }
    void Serialize(CRecordArchive& archive);

private:
    std::uint32_t sequenceNumber_ = 0;
    std::string callId_;
    // The record keeps the byte that once told whether the identifier had been read from the detail decode.
    bool recordFlag_ = true;
};

using CH225RasLayer = CApplicationLayer<CUdpLayer, CRasInfo>;

}  // namespace tamsor
