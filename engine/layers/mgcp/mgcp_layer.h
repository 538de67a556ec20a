// The layers of MGCP messages over UDP and TCP: what calls, filters and statistics need of a command or a
// response. Built on the decode worker, then read by any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

enum class MgcpVerbId : std::uint32_t {
    Epcf = 0,
    Crcx = 1,
    Mdcx = 2,
    Dlcx = 3,
    Rqnt = 4,
    Ntfy = 5,
    Auep = 6,
    Aucx = 7,
    Rsip = 8,
    Other = 9,
    Response = 10,
    None = 11,
};

class CMgcpInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::Mgcp;
    static constexpr std::string_view kMarker = "MGCP";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxTextLength = 199;

    CMgcpInfo() = default;
    CMgcpInfo(const CMgcpInfo&) = delete;
    CMgcpInfo& operator=(const CMgcpInfo&) = delete;

    void Fill(const FillInput& input);

    MgcpVerbId GetVerb() const { return verb_; }
    // 0 for a command.
    std::uint32_t GetResponseCode() const { return responseCode_; }
    // The endpoint that the command line names.
    const std::string& GetEndpointId() const { return endpointIds_[0]; }
    const std::string& GetCallId() const { return callId_; }
    const std::string& GetTransactionId() const { return transactionId_; }
    // The message's own endpoints, without a lent one.
    const MediaList& GetMediaEndpoints() const { return media_; }

    // A call builder that learns where the media of a connection goes, from a later message, lends the
    // place to the command that created it while the call is being built; see CMgcpMediaLoan.
    void LendMedia(const MediaEndpoint& endpoint) const;
    void EndMediaLoan() const;

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    CLayer::CallPart PeekCallPart(const CLayer&) const {
        return {.hasCallInfo = true, .startsCall = verb_ == MgcpVerbId::Crcx && !callId_.empty()};
    }
    bool HasMediaChannels() const;
    void Serialize(CRecordArchive& archive);

private:
    bool MatchMgcpCriterion(const CTsqEvent& event) const;
    // The message's endpoints and the lent one.
    MediaList GetAllMedia() const;

    std::uint32_t responseCode_ = 0;
    std::string connectionIds_[2];
    std::string callId_;
    std::string endpointIds_[3];
    std::string transactionId_;
    MgcpVerbId verb_ = MgcpVerbId::None;
    MediaList media_;

    mutable std::mutex loanLock_;
    mutable std::optional<MediaEndpoint> lentMedia_;
};

using CMgcpLayer = CApplicationLayer<CUdpLayer, CMgcpInfo>;
using CMgcpTcpLayer = CApplicationLayer<CTcpLayer, CMgcpInfo>;

// The MGCP record of a layer of either transport; null for any other layer.
inline const CMgcpInfo* GetMgcpInfo(const CLayer& layer) {
    return GetLayerInfo<CMgcpInfo>(layer);
}

// Lends a media endpoint to a stored MGCP layer for as long as it lives, and keeps the layer alive.
class CMgcpMediaLoan {
public:
    CMgcpMediaLoan(LayerHandle layer, const MediaEndpoint& endpoint);
    CMgcpMediaLoan(const CMgcpMediaLoan&) = delete;
    CMgcpMediaLoan& operator=(const CMgcpMediaLoan&) = delete;
    ~CMgcpMediaLoan();

private:
    LayerHandle layer_;
};

}  // namespace tamsor
