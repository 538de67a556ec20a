// The layer of an H.245 message on its own channel. It takes its call from the H.225 message that
// announced the channel, and may read its media channels again from the frame's detail decode, once, for
// the first builder that asks; any thread may read the layer meanwhile.
#pragma once

#include <mutex>
#include <string>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

class CH245Info {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::H245;
    static constexpr std::string_view kMarker = "H.245";
    static constexpr std::size_t kMaxCallIdLength = 63;

    void Fill(const FillInput& input);
    void SetCallId(std::string_view callId) { callId_ = callId.substr(0, kMaxCallIdLength); }

    const std::string& GetCallId() const { return callId_; }
    MediaList GetMediaEndpoints() const;
    bool HasReadDetails() const;

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    bool HasMediaChannels() const { return !GetMediaEndpoints().empty(); }
    void Serialize(CRecordArchive& archive);

private:
    std::string callId_;
    mutable std::mutex mutex_;
    // Guarded by the mutex.
    mutable MediaList media_;
    mutable bool detailsRead_ = false;
};

using CH245Layer = CApplicationLayer<CTcpLayer, CH245Info>;

}  // namespace tamsor
