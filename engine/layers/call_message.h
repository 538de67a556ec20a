// What call tracking knows of one signalling or media message. Layers make a new one on every request;
// it shares nothing with its layer, may outlive it, and belongs to the thread that asked for it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/base/handle.h"
#include "engine/extension/call_sinks.h"
#include "engine/layers/layer.h"
#include "engine/layers/media/media_endpoint.h"
#include "engine/layers/media/payload_type.h"

namespace tamsor {

// Selects the call-flow builder.
enum class CallMessageKind {
    Isup = 0,
    Q931 = 1,
    Mgcp = 2,
    Megaco = 3,
    Sip = 4,
    H323 = 5,
    Corvomux = 6,
    Rtp = 7,
    Rtcp = 8,
    T38 = 9,
    None = 10,
    Extension = 11,
};

// MEGACO's call identifiers for a context that is not chosen yet, and for no context.
inline constexpr std::string_view kUnchosenCallId = "$";
inline constexpr std::string_view kNullCallId = "NULL";

// A call identifier. A message holds a text of its own, as a string would; the packets of a stream all
// carry their call's, and so share one text (MakeShared) rather than each copy it. A shared text is never
// changed, only replaced.
class CallIdText {
public:
    CallIdText() = default;
    explicit CallIdText(std::string_view text) : own_(text) {}
    // A shared text's copy shares it, and copies no own text.
    CallIdText(const CallIdText& other) : shared_(other.shared_) {
        if (!shared_) {
            own_ = other.own_;
        }
    }
    CallIdText(CallIdText&&) noexcept = default;
    CallIdText& operator=(CallIdText&&) noexcept = default;
    // Every packet of a stream takes its call's shared text: that one needs no copy of an empty own text.
    CallIdText& operator=(const CallIdText& other) {
        if (other.shared_) {
            own_.clear();
            shared_ = other.shared_;
        } else {
            own_ = other.own_;
            shared_.Clear();
        }
        return *this;
    }
    // A text that the copies share.
    static CallIdText MakeShared(std::string_view text) {
        CallIdText shared;
        if (!text.empty()) {
            shared.shared_ = MakeHandle<const Shared>(text);
        }
        return shared;
    }

    CallIdText& operator=(std::string_view text) {
        shared_.Clear();
        own_ = text;
        return *this;
    }
    CallIdText& operator=(const std::string& text) { return *this = std::string_view(text); }
    CallIdText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return shared_ ? shared_->text : own_; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    template <class... Args>
    std::size_t find(Args&&... args) const {
        return str().find(std::forward<Args>(args)...);
    }

    friend bool operator==(const CallIdText& a, const CallIdText& b) {
        return (a.shared_ && a.shared_ == b.shared_) || a.str() == b.str();
    }
    friend bool operator==(const CallIdText& a, std::string_view b) { return a.str() == b; }
    friend std::string operator+(std::string left, const CallIdText& right) { return left += right.str(); }
    friend std::ostream& operator<<(std::ostream& stream, const CallIdText& text);

private:
    struct Shared final : ReferenceInterface {
        explicit Shared(std::string_view value) : text(value) {}
        const std::string text;
    };

    std::string own_;
    Handle<const Shared> shared_;  // when set, own_ is empty
};

// A text that most messages leave empty, such as a party or a transaction: empty it takes a pointer's
// room rather than a string's, so that the many packets of a stream, which have none, stay small.
class MessageText {
public:
    MessageText() = default;
    MessageText(std::string_view text) { *this = text; }
    MessageText(const MessageText& other) { *this = other.str(); }
    MessageText(MessageText&&) noexcept = default;
    MessageText& operator=(const MessageText& other) {
        // A text assigned to itself stays.
        return other.text_.get() == text_.get() ? *this : *this = other.str();
    }
    MessageText& operator=(MessageText&&) noexcept = default;
    MessageText& operator=(std::string_view text) {
        if (text.empty()) {
            text_.reset();
        } else if (text_) {
            *text_ = text;
        } else {
            text_ = std::make_unique<std::string>(text);
        }
        return *this;
    }
    MessageText& operator=(const std::string& text) { return *this = std::string_view(text); }
    // A text made whole for the message moves in, rather than be copied again.
    MessageText& operator=(std::string&& text) {
        if (text.empty()) {
            text_.reset();
        } else if (text_) {
            *text_ = std::move(text);
        } else {
            text_ = std::make_unique<std::string>(std::move(text));
        }
        return *this;
    }
    MessageText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return !text_; }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }

    friend bool operator==(const MessageText& a, const MessageText& b) { return a.str() == b.str(); }
    friend bool operator==(const MessageText& a, std::string_view b) { return a.str() == b; }
    friend std::string operator+(std::string left, const MessageText& right) { return left += right.str(); }
    friend std::string operator+(const MessageText& left, std::string_view right) {
        return std::string(left.str()) += right;
    }
    friend std::ostream& operator<<(std::ostream& stream, const MessageText& text);

private:
    static const std::string& Empty();

    std::unique_ptr<std::string> text_;  // null when empty
};

// The endpoints that a message announces or, for a media packet, the one where it goes. A packet's
// endpoint stands inside its message, so that the messages of a stream need no list each; the two never
// hold at once, so they share their room.
class CallMessageMedia {
public:
    CallMessageMedia() = default;
    explicit CallMessageMedia(MediaEndpoint single) : held_(std::move(single)) {}
    // A packet's endpoint, made in its place.
    CallMessageMedia(const IpAddress& address, std::uint16_t port)
        : held_(std::in_place_type<MediaEndpoint>, MediaEndpoint{address, port}) {}

    CallMessageMedia& operator=(MediaList list) {
        held_ = std::move(list);
        return *this;
    }
    // The endpoint becomes the whole list.
    void SetSingle(MediaEndpoint endpoint) { held_ = std::move(endpoint); }

    const MediaEndpoint* begin() const {
        const MediaEndpoint* single = std::get_if<MediaEndpoint>(&held_);
        return single ? single : std::get<MediaList>(held_).data();
    }
    const MediaEndpoint* end() const { return begin() + size(); }
    std::size_t size() const {
        const MediaList* list = std::get_if<MediaList>(&held_);
        return list ? list->size() : 1;
    }
    bool empty() const { return size() == 0; }
    const MediaEndpoint& front() const { return *begin(); }
    operator MediaList() const { return MediaList(begin(), end()); }

private:
    std::variant<MediaList, MediaEndpoint> held_;
};

// What an RTP packet's header says, as the stream analysis reads it.
struct RtpHeaderFields {
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    std::uint16_t sequence = 0;
    std::uint8_t payloadType = 0;
    bool telephoneEvent = false;
};

// What a flow has found out about an RTP packet before it files it: its leg, its call and what the call
// negotiated for its payload type. The texts are the flow's, and are copied.
struct RtpPacketTie {
    std::uint16_t legId = 0;
    const CallIdText* callId = nullptr;
    // Null when the flow names no format.
    const std::optional<CPayloadType>* negotiatedFormat = nullptr;
    // Empty when the packet keeps its layer's summary.
    std::string_view summary{};
};

class CCallMessage final : public ReferenceInterface, public CCallTextSink {
public:
    static constexpr std::uint32_t kNoFrame = 0xFFFFFFFF;

    explicit CCallMessage(CallMessageKind messageKind, std::string_view summaryText = {},
                          std::string_view callIdText = {})
        : kind(messageKind), summary(summaryText), callId(callIdText) {}
    // An RTP packet as its flow files it, every member written once: the flow makes one for each packet of
    // its streams.
    CCallMessage(std::string_view layerSummary, const IpAddress& address, std::uint16_t port,
                 std::uint32_t frame, FrameTime frameTime, const RtpHeaderFields& header,
                 const RtpPacketTie& tie)
        : kind(CallMessageKind::Rtp),
          frameNumber(frame),
          summary(tie.summary.empty() ? layerSummary : tie.summary),
          callId(*tie.callId),
          mediaEndpoints(address, port),
          legId(tie.legId),
          time(frameTime),
          negotiatedFormat(tie.negotiatedFormat ? *tie.negotiatedFormat : std::nullopt),
          rtpHeader(header) {}

    // A stream makes a message for each of its packets and its flow lets go of them all at once, so each
    // thread keeps the blocks of the messages it let go for the next ones.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Whether this message belongs to the call of `reference`. When it does and its own identifier is a
    // placeholder, it adopts the reference's and becomes a call start. A message without an identifier
    // belongs to no call.
    bool IsSameCall(const CCallMessage& reference);

    void SetText(CallText which, std::string_view text) override;

    // The members are ordered so that the small ones fill each other's gaps: a stream makes a message for
    // each of its packets, and every byte of one is written and freed as often.

    // Set by the layer or the extension.
    CallMessageKind kind;
    // Set by the call-flow builders.
    std::uint32_t frameNumber = kNoFrame;
    // Set by the layer or the extension.
    std::string summary;
    CallIdText callId;
    MessageText transaction;
    MessageText calledParty;
    MessageText callingParty;
    // What the message announces; for RTP and RTCP, where the stream goes.
    CallMessageMedia mediaEndpoints;
    std::uint16_t itemIndex = kLayerItemIndex;
    bool startsCall = false;
    bool endsCall = false;
    bool isMgcpResponse = false;

    // Set by the call-flow builders.
    std::uint8_t faxDirection = 0;  // T.38: 0 towards the destination of its first packet, 1 the other way.
    std::uint16_t legId = 0;
    std::uint16_t faxLegId = 0;  // T.38: the fax session.

    // Set by the call windows. The colour is 0x00BBGGRR, or -1 for the ladder's own.
    bool thickArrow = false;
    std::int32_t arrowColor = -1;
    std::int32_t ladderEventNumber = -1;

    // Set by the call-flow builders.
    FrameTime time;
    // RTP: what the call's signalling says that the payload type carries.
    std::optional<CPayloadType> negotiatedFormat;
    // RTP: the header as the builder read it, so that measuring the stream need not fetch the packet again.
    std::optional<RtpHeaderFields> rtpHeader;

    // Set by the call windows: on the last message of an RTP stream, its first, which the same flow holds.
    const CCallMessage* pairedMessage = nullptr;
};

// The message of a layer or of an extension's item; empty without a node, or when a layer has none.
Handle<CCallMessage> CreateCallMessage(const CDecodeNode* node, CallMessageMode mode);

}  // namespace tamsor
