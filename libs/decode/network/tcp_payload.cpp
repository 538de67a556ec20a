#include "libs/decode/network/tcp_payload.h"

#include "libs/decode/network/application.h"
#include "libs/decode/session.h"

namespace tamsor::decode {
namespace {

using reassemble::Arrival;

// No signalling message is this long; a stream that says otherwise has lost its framing.
constexpr std::size_t kMaxMessageSize = 1 << 20;

bool IsDecodable(PortProtocolId protocol) {
    return protocol == PortProtocolId::Extension || FindApplicationProtocol(protocol) != nullptr;
}

Framing FrameWith(const ApplicationProtocol* row, Bytes stream, std::size_t scanned) {
    return row != nullptr && row->frame != nullptr ? row->frame(stream, scanned)
                                                   : Framing::Message(stream.size());
}

// Feeds one direction of a connection and turns its whole messages into follow-ups.
class StreamReader {
public:
    StreamReader(Session& session, MessageStream& stream, const PacketEndpoints& endpoints)
        : session_(session),
          stream_(stream),
          endpoints_(endpoints),
          row_(FindApplicationProtocol(stream.choice.protocol)) {}

    // Returns the length of the message that belongs to the segment's own frame, or 0.
    std::size_t Read(Bytes payload, Arrival arrival, std::size_t uncapturedBytes) {
        if (arrival == Arrival::AtFront) {
            ForgetFront();
        }
        std::size_t ownLength = 0;
        const bool mayOwn = row_ == nullptr || !row_->followUpsOnly;
        if (mayOwn && (arrival == Arrival::AtFront || arrival == Arrival::BeforeStart)) {
            const Framing framing = Frame(payload, 0);
            if (framing.kind == Framing::Kind::Message) {
                ownLength = framing.length;
            } else if (framing.kind == Framing::Kind::Incomplete && uncapturedBytes != 0) {
                // The rest will never come, and the start of a message is worth seeing.
                ownLength = payload.size();
            }
            if (ownLength != 0 && arrival == Arrival::AtFront) {
                stream_.bytes.Trim(ownLength + framing.separator);
            }
        }
        QueueMessages();
        if (uncapturedBytes != 0 && (arrival == Arrival::AtFront || arrival == Arrival::Appended)) {
            stream_.bytes.SkipUncaptured(uncapturedBytes);
            ForgetFront();
        }
        return ownLength;
    }

    void SkipGap() {
        stream_.bytes.SkipGap();
        ForgetFront();
        QueueMessages();
    }

private:
    Framing Frame(Bytes bytes, std::size_t scanned) const {
        return stream_.choice.protocol == PortProtocolId::Extension
                   ? session_.callbacks.FrameExtension(stream_.choice.port, bytes, scanned)
                   : FrameWith(row_, bytes, scanned);
    }

    void QueueMessages() {
        for (Bytes bytes = stream_.bytes.GetData(); !bytes.empty() && bytes.size() >= stream_.needed;
             bytes = stream_.bytes.GetData()) {
            Framing framing = Frame(bytes, stream_.scanned);
            if (framing.kind == Framing::Kind::Incomplete || framing.kind == Framing::Kind::Unsure) {
                if (std::max(bytes.size(), framing.length) <= kMaxMessageSize) {
                    stream_.needed = framing.length;
                    stream_.scanned = framing.length == 0 ? bytes.size() : 0;
                    return;
                }
                framing = Framing::Garbage(bytes.size());
            }
            if (framing.kind == Framing::Kind::Message) {
                Queue(ByteCursor(bytes).TakeUpTo(framing.length).Rest());
            }
            stream_.bytes.Trim(std::max<std::size_t>(framing.length + framing.separator, 1));
            ForgetFront();
        }
    }

    void Queue(Bytes message) {
        session_.followUps.push_back({row_ != nullptr ? row_->name : kExtensionLinkType,
                                      {message.begin(), message.end()},
                                      endpoints_,
                                      stream_.choice.protocol,
                                      TransportCode::Tcp,
                                      stream_.choice.port});
    }

    void ForgetFront() {
        stream_.needed = 0;
        stream_.scanned = 0;
    }

    Session& session_;
    MessageStream& stream_;
    const PacketEndpoints endpoints_;
    const ApplicationProtocol* const row_;
};

// Releases what waits behind segments of the other direction that the capture has missed.
void NoteAcknowledgement(Context& context, const TcpSegment& segment) {
    Session& session = *context.session;
    const PacketEndpoints peer = Reversed(context.endpoints);
    if (MessageStream* const stream = session.streams.Find(KeyOf(peer), session.seconds)) {
        StreamReader reader(session, *stream, peer);
        while (segment.Has(TcpSegment::kReset) ? stream->bytes.HasGap()
                                               : stream->bytes.IsGapAcknowledged(segment.acknowledgement)) {
            reader.SkipGap();
        }
    }
}

// Null when the connection carries no known protocol; nothing is kept for those.
MessageStream* FindStream(Context& context, Bytes payload) {
    Session& session = *context.session;
    const reassemble::FlowKey key = KeyOf(context.endpoints);
    const std::optional<PortChoice> choice = ChooseProtocol(context, payload);
    if (!choice) {
        // Only SIP is known by its look, which a segment in the middle of a message does not have.
        MessageStream* const stream = session.streams.Find(key, session.seconds);
        return stream != nullptr && stream->choice.port == 0 ? stream : nullptr;
    }
    if (!IsDecodable(choice->protocol)) {
        return nullptr;
    }
    MessageStream& stream = session.streams.FindOrAdd(key, session.seconds);
    stream.choice = *choice;
    return &stream;
}

// A segment behind a gap cannot tell whether the bytes before it were lost or come late; when they come,
// theirs is the segment out of order.
std::string_view SummaryOf(Arrival arrival, bool fillsGap, bool followsHeldBytes, bool followsUncaptured) {
    constexpr std::string_view kAfterUncaptured = "After bytes not captured";
    switch (arrival) {
    case Arrival::Repeated:
        return "Retransmission";
    case Arrival::Early:
        return followsHeldBytes ? "Segment" : kAfterUncaptured;
    case Arrival::AtFront:
    case Arrival::Appended:
        // Behind a segment that the capture cut short, or behind a gap given up on.
        return fillsGap ? "Out of order" : followsUncaptured ? kAfterUncaptured : "Segment";
    default:
        return "Segment";
    }
}

void ReadSegment(Context& context, const TcpSegment& segment, MessageStream& stream) {
    Session& session = *context.session;
    StreamReader reader(session, stream, context.endpoints);
    std::uint32_t sequence = segment.sequence;
    if (segment.Has(TcpSegment::kSyn)) {
        stream.bytes.Synchronise(sequence++);
    }
    std::size_t ownLength = 0;
    ByteCursor payload = segment.payload;
    if (!payload.AtEnd()) {
        const bool fillsGap = stream.bytes.HasGap();
        const bool followsUncaptured = stream.bytes.FollowsUncaptured();
        const Arrival arrival = stream.bytes.Add(sequence, payload.Rest(), session.seconds);
        ownLength = reader.Read(payload.Rest(), arrival, context.uncapturedBytes);
        if (ownLength == 0) {
            context.sink.Summary(
                SummaryOf(arrival, fillsGap, stream.bytes.FollowsHeldBytes(sequence), followsUncaptured));
        }
    }
    while (segment.Has(TcpSegment::kReset) ? stream.bytes.HasGap()
                                           : stream.bytes.IsGapOverdue(session.seconds)) {
        reader.SkipGap();
    }
    if (segment.Has(TcpSegment::kReset) || (segment.Has(TcpSegment::kFin) && !stream.bytes.HasGap())) {
        // The bytes are freed; the sequence numbers stay until the flow is stale, to spot late repeats.
        stream.bytes.SkipUncaptured(0);
    }
    if (ownLength != 0) {
        ParseMessage(context, stream.choice, payload.TakeUpTo(ownLength));
    }
}

// The detail decode: the message that the normal decode found in this segment, then the other bytes.
void DescribePayload(Context& context, ByteCursor payload) {
    if (const ApplicationProtocol* const row = FindApplicationProtocol(context.protocol);
        row && !payload.AtEnd()) {
        const Framing framing = FrameWith(row, payload.Rest(), 0);
        const bool isWhole = framing.kind == Framing::Kind::Message;
        row->parse(context, payload.TakeUpTo(isWhole ? framing.length : payload.Remaining()));
        context.sink.Data(payload, "Further stream data");
    } else {
        ParseMessage(context, {context.protocol}, payload);
    }
}

}  // namespace

std::string TcpSegment::FlagNames() const {
    constexpr std::string_view kNames[] = {"FIN", "SYN", "RST", "PSH", "ACK", "URG", "ECE", "CWR"};
    std::string names;
    for (std::size_t bit = 0; bit < std::size(kNames); ++bit) {
        if ((flags >> bit & 1) != 0) {
            names.append(names.empty() ? "" : ",").append(kNames[bit]);
        }
    }
    return names.empty() ? "No flags" : names;
}

void ParseTcpPayload(Context& context, const TcpSegment& segment) {
    if (context.session == nullptr) {
        DescribePayload(context, segment.payload);
        return;
    }
    if (segment.Has(TcpSegment::kAcknowledge) || segment.Has(TcpSegment::kReset)) {
        NoteAcknowledgement(context, segment);
    }
    MessageStream* const stream = FindStream(context, segment.payload.Rest());
    if (segment.payload.AtEnd() || stream == nullptr) {
        context.sink.Summary(segment.FlagNames());
    }
    if (stream != nullptr) {
        ReadSegment(context, segment, *stream);
    }
}

}  // namespace tamsor::decode
