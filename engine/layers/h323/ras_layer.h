// The layer of an H.225.0 RAS message. Its call identifier may be read again from the frame's detail
// decode, once, by the first builder that asks; any thread may read the layer meanwhile.
#pragma once

#include <mutex>
#include <string>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

class CRasInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::H225Ras;
    static constexpr std::string_view kMarker = "H.225-RAS";
    static constexpr std::size_t kMaxCallIdBytes = 31;

    void Fill(const FillInput& input);

    // Upper-case hex digits; the detail decode may still add one.
    std::string GetCallId() const;
    std::uint32_t GetSequenceNumber() const { return sequenceNumber_; }
    bool HasReadDetails() const;

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    bool HasMediaChannels() const { return false; }
    void Serialize(CRecordArchive& archive);

private:
    std::uint32_t sequenceNumber_ = 0;
    mutable std::mutex mutex_;
    // Guarded by the mutex: a builder may read the details while a view asks for the identifier.
    mutable std::string callId_;
    mutable bool detailsRead_ = false;
};

using CH225RasLayer = CApplicationLayer<CUdpLayer, CRasInfo>;

}  // namespace tamsor
