// The layers of SIP messages over UDP and TCP: what calls, filters and media need of a message.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/layers/network/application_layer.h"
#include "engine/layers/tdm/isup_info.h"

namespace tamsor {

enum class SipMethodId : std::uint32_t {
    Invite = 0,
    Ack = 1,
    Cancel = 2,
    Bye = 3,
    Register = 4,
    Options = 5,
    Other = 6,
    Subscribe = 7,
    Notify = 8,
    Prack = 9,
    Update = 10,
    Refer = 11,
    Response = 12,
    Info = 13,  // filters call it "Inquire"
    None = 14,
};

class CSipInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::Sip;
    static constexpr std::string_view kMarker = "SIP";
    static constexpr std::size_t kMaxTextLength = 199;

    // Also announces the message's fax ports.
    void Fill(const FillInput& input);

    SipMethodId GetMethod() const { return method_; }
    // 0 for a request.
    std::uint32_t GetResponseCode() const { return responseCode_; }
    const std::string& GetTo() const { return to_; }
    const std::string& GetFrom() const { return from_; }
    const std::string& GetCallId() const { return callId_; }
    const std::string& GetCSeq() const { return cseq_; }
    const std::string& GetRequestUri() const { return requestUri_; }
    const MediaList& GetMediaEndpoints() const { return media_; }
    // The body of a SIP-T message, or null.
    const CIsupInfo* GetIsup() const { return isup_.get(); }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    bool HasMediaChannels() const { return !media_.empty(); }
    void Serialize(CRecordArchive& archive);

private:
    // Each is false for a record that is not of its kind.
    bool ReadMessageField(const DecodedField& field);
    bool ReadIsupField(const DecodedField& field);

    bool MatchSipCriterion(const CTsqEvent& event) const;

    SipMethodId method_ = SipMethodId::None;
    std::uint32_t responseCode_ = 0;
    std::string to_;
    std::string from_;
    std::string callId_;
    std::string cseq_;
    std::string requestUri_;
    MediaList media_;
    std::unique_ptr<CIsupInfo> isup_;
};

using CSipLayer = CApplicationLayer<CUdpLayer, CSipInfo>;
using CSipTcpLayer = CApplicationLayer<CTcpLayer, CSipInfo>;

}  // namespace tamsor
