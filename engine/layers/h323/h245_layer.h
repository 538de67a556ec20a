// The layer of an H.245 message on its own channel. It takes its call from the H.225 message that
// announced the channel and its media channels from the decoder's records; it does not change once
// filled, so any thread may read it.
#pragma once

#include <string>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

class CH245Info {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::H245;
    static constexpr std::string_view kMarker = "H.245";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxCallIdLength = 63;

    void Fill(const FillInput& input);
    void SetCallId(std::string_view callId) { callId_ = callId.substr(0, kMaxCallIdLength); }

    const std::string& GetCallId() const { return callId_; }
    const MediaList& GetMediaEndpoints() const { return media_; }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    CLayer::CallPart PeekCallPart(const CLayer&) const { return {.hasCallInfo = true}; }
    bool HasMediaChannels() const { return !GetMediaEndpoints().empty(); }
    void Serialize(CRecordArchive& archive);

private:
    std::string callId_;
    MediaList media_;
    // The record keeps the byte that once told whether the channels had been read from the detail decode.
    bool recordFlag_ = true;
};

using CH245Layer = CApplicationLayer<CTcpLayer, CH245Info>;

}  // namespace tamsor
