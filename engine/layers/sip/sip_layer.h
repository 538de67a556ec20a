// The layers of SIP messages over UDP and TCP: what calls, filters and media need of a message.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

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

// The texts that a layer keeps of its message.
enum class SipText : std::uint8_t { To, From, CallId, CSeq, RequestUri };

// A text of a SIP message by its place, so that a layer holds no copy of what its frame holds already.
// Bytes are counted from the frame's first byte, or, for a text that the frame does not hold as it is
// (a value folded over lines, or one beyond the reach of the offset), from the first byte of the
// layer's own texts.
struct SipTextPlace {
    std::uint16_t offset = 0;
    std::uint8_t length = 0;
    std::uint8_t isOwned = 0;
};

class CSipInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::Sip;
    static constexpr std::string_view kMarker = "SIP";
    static constexpr bool kCallSummaryIsName = true;
    static constexpr std::size_t kMaxTextLength = 199;

    // Also announces the message's fax ports. The texts of the records must stay where they are in
    // `input.frame`, the bytes that the layer's frame holds.
    void Fill(const FillInput& input);

    SipMethodId GetMethod() const { return method_; }
    // 0 for a request.
    std::uint32_t GetResponseCode() const { return responseCode_; }
    // Each text is read from `frame`, the data of the frame of the layer that holds this record.
    std::string_view GetText(SipText text, Bytes frame) const {
        const SipTextPlace& place = texts_[static_cast<std::size_t>(text)];
        const std::string_view from = place.isOwned == 0 ? AsText(frame)
                                      : extras_          ? std::string_view(extras_->ownedTexts)
                                                         : std::string_view();
        // A damaged cache page may name any place.
        return place.offset <= from.size() ? from.substr(place.offset, place.length) : std::string_view();
    }
    std::string_view GetTo(Bytes frame) const { return GetText(SipText::To, frame); }
    std::string_view GetFrom(Bytes frame) const { return GetText(SipText::From, frame); }
    std::string_view GetCallId(Bytes frame) const { return GetText(SipText::CallId, frame); }
    std::string_view GetCSeq(Bytes frame) const { return GetText(SipText::CSeq, frame); }
    std::string_view GetRequestUri(Bytes frame) const { return GetText(SipText::RequestUri, frame); }
    std::span<const MediaEndpoint> GetMediaEndpoints() const;
    // The body of a SIP-T message, or null.
    const CIsupInfo* GetIsup() const { return extras_ ? extras_->isup.get() : nullptr; }

    std::optional<bool> Match(const CLayer& layer, const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    CLayer::CallPart PeekCallPart(const CLayer& layer) const;
    bool HasMediaChannels() const { return !GetMediaEndpoints().empty(); }
    void Serialize(CRecordArchive& archive);

private:
    static constexpr std::size_t kTextCount = 5;

    // What only some messages have: a body with media or ISUP, or a text that the frame does not hold as
    // it is. Most messages of a capture have none of it, and keep one pointer in its place.
    struct Extras : FrameHeapObject {
        std::string ownedTexts;
        // Nearly every body announces one endpoint, which is kept in place rather than in a list of its
        // own: a capture of many calls would take a block of the general heap for each of them.
        std::variant<MediaList, MediaEndpoint> media;
        std::unique_ptr<CIsupInfo> isup;

        void Serialize(CRecordArchive& archive);
    };

    Extras& GetExtras();

    // False for a record that is not of its kind.
    bool ReadIsupField(const DecodedField& field);
    void SetText(SipText text, std::string_view value, Bytes frame);
    // A text that the frame does not hold as it is.
    void KeepText(SipTextPlace& place, std::string_view value);

    bool MatchSipCriterion(const CTsqEvent& event, Bytes frame) const;

    SipMethodId method_ = SipMethodId::None;
    std::uint32_t responseCode_ = 0;
    std::array<SipTextPlace, kTextCount> texts_{};
    std::unique_ptr<Extras> extras_;
};

using CSipLayer = CApplicationLayer<CUdpLayer, CSipInfo>;
using CSipTcpLayer = CApplicationLayer<CTcpLayer, CSipInfo>;

}  // namespace tamsor
