// The layer of one T.38 packet over UDPTL or TCP: what the fax analysis needs of it, and the call whose
// signalling announced its port. Built on the decode worker; read by any thread. The direction and fax
// leg that a call build gives a packet stay with that build's call message.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

enum class T38MessageKind : std::uint32_t {
    Indicator = 0,
    Data = 1,
    None = 2,
};

// The T.30 messages that the filters ask for, by their facsimile control field.
enum class T30Message : std::uint8_t { Dis, Csi, Dcs, Tsi, Cfr, Eop, Mcf, Dcn, Fcd };

// T.38's numbering of indicators and data field types.
namespace t38 {
inline constexpr std::uint8_t kNoSignal = 0;
inline constexpr std::uint8_t kCng = 1;
inline constexpr std::uint8_t kCed = 2;
inline constexpr std::uint8_t kV21Preamble = 3;
inline constexpr std::uint8_t kFirstTraining = 4;
inline constexpr std::uint8_t kLastTraining = 15;
inline constexpr std::uint32_t kHdlcData = 0;
inline constexpr std::uint32_t kHdlcSigEnd = 1;
inline constexpr std::uint32_t kHdlcFcsOk = 2;
inline constexpr std::uint32_t kHdlcFcsBad = 3;
inline constexpr std::uint32_t kHdlcFcsOkSigEnd = 4;
inline constexpr std::uint32_t kHdlcFcsBadSigEnd = 5;
inline constexpr std::uint32_t kT4NonEcmData = 6;
inline constexpr std::uint32_t kT4NonEcmSigEnd = 7;
}  // namespace t38

class CT38FaxInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::T38;
    static constexpr std::string_view kMarker = "T.38";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxCallIdLength = 199;
    static constexpr std::uint8_t kFacsimileCodedData = 0x60;

    void Fill(const FillInput& input);

    void AddControlByte(std::uint8_t byte, bool reverse);
    bool HasT30Message(T30Message message) const;
    bool ContainsControlByte(std::uint8_t code, bool ignoreBit7) const;
    std::size_t GetControlByteCount() const { return controlBytes_.size(); }
    std::uint16_t GetSequenceNumber() const { return sequenceNumber_; }
    T38MessageKind GetMessageKind() const { return kind_; }
    // The indicator of an indicator packet, the modulation of a data packet.
    std::uint8_t GetTypeValue() const { return typeValue_; }
    const std::set<std::uint32_t>& GetFieldTypes() const { return fieldTypes_; }
    bool HasFieldType(std::uint32_t type) const { return fieldTypes_.contains(type); }
    // Whether both packets carry the same signal: a repetition, or a redundant copy.
    bool IsSameSignal(const CT38FaxInfo& other) const;
    bool HasFcdData() const { return hasFcd_; }
    // Anything but hdlc-data and hdlc-fcs-OK.
    bool HasOtherFieldType() const;
    bool IsMalformed() const { return malformed_; }
    const std::string& GetCallId() const { return callId_; }
    bool IsTraining() const {
        return kind_ == T38MessageKind::Indicator && typeValue_ >= t38::kFirstTraining &&
               typeValue_ <= t38::kLastTraining;
    }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    bool HasMediaChannels() const { return false; }
    void Serialize(CRecordArchive& archive);

private:
    bool MatchT38Criterion(const CTsqEvent& event) const;
    bool IsSameData(const CT38FaxInfo& other) const;
    // A packet that tells nothing on a ladder: silence, a preamble, or fax data without a signal.
    bool IsFiller() const;

    std::string callId_;
    std::vector<std::uint8_t> controlBytes_;
    std::uint16_t sequenceNumber_ = 0;
    bool hasFcd_ = false;
    bool malformed_ = false;
    T38MessageKind kind_ = T38MessageKind::None;
    std::uint8_t typeValue_ = 0;
    std::set<std::uint32_t> fieldTypes_;
};

using CT38Layer = CApplicationLayer<CUdpLayer, CT38FaxInfo>;
using CT38TcpLayer = CApplicationLayer<CTcpLayer, CT38FaxInfo>;

// The T.38 part of a layer; null for any other layer.
inline const CT38FaxInfo* GetT38FaxInfo(const CLayer& layer) {
    return GetLayerInfo<CT38FaxInfo>(layer);
}

}  // namespace tamsor
