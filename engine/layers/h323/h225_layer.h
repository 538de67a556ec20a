// The layer of an H.225.0 call signalling message: what calls, filters and media need of it. Built on the
// decode worker; read by any thread.
#pragma once

#include <memory>
#include <string>

#include "engine/layers/network/application_layer.h"
#include "engine/layers/tdm/q931_info.h"

namespace tamsor {

// Registers the fax channel of a FaxPortUdp or FaxPortTcp record with the call that opened it, so that its
// T.38 packets are found and join that call. H.225 and H.245 open fax channels alike.
void AnnounceFaxPort(const FillInput& input, const DecodedField& field, std::string_view callId);

class CH225Info {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::H225;
    static constexpr std::string_view kMarker = "H.225";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxNumberLength = 23;
    static constexpr std::size_t kMaxCallIdLength = 63;
    // The Q.931 message type of a Setup.
    static constexpr std::int32_t kSetup = 5;

    // Also announces the call's H.245 channel and fax channels.
    void Fill(const FillInput& input);

    // -1 until a message type is read.
    std::int32_t GetMessageType() const { return messageType_; }
    std::uint16_t GetCallReference() const { return callReference_; }
    const std::string& GetCallingNumber() const { return callingNumber_; }
    const std::string& GetCalledNumber() const { return calledNumber_; }
    // 32 upper-case hex digits.
    const std::string& GetCallId() const { return callId_; }
    std::uint8_t GetCause() const { return cause_; }
    const MediaList& GetMediaEndpoints() const { return media_; }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    CLayer::CallPart PeekCallPart(const CLayer&) const {
        return {.hasCallInfo = true, .startsCall = messageType_ == kSetup && !callId_.empty()};
    }
    bool HasMediaChannels() const { return !media_.empty(); }
    const CQsigInfo* GetTunnelledQsig() const { return qsig_.get(); }
    void Serialize(CRecordArchive& archive);

private:
    bool MatchH323Criterion(const CTsqEvent& event) const;

    std::int32_t messageType_ = -1;
    std::uint16_t callReference_ = 0;
    std::string callingNumber_;
    std::string calledNumber_;
    std::string callId_;
    std::uint8_t cause_ = 0;
    MediaList media_;
    // The QSIG message that the H.225 message tunnels, if any.
    std::unique_ptr<CQsigInfo> qsig_;
};

using CH225Layer = CApplicationLayer<CTcpLayer, CH225Info>;

}  // namespace tamsor
