/*
 * Drives the parsers over one frame and packs what they leave in the sink and session into a
 * result. Decode and DecodeFollowUp share a frame: Begin empties the sink, a parser chosen by link
 * type or protocol fills it, and Finish returns views into it. Messages queued by the parsers wait
 * in the session until TakeFollowUp hands them out, oldest first. Describe runs the same parsers
 * with a sink of its own and no session, so it neither uses nor changes remembered state.
 */
#include "libs/decode/decoder.h"

#include "libs/decode/network/application.h"
#include "libs/decode/network/ip.h"
#include "libs/decode/network/transport.h"
#include "libs/decode/session.h"

namespace tamsor::decode {
namespace {

// The parser of what a frame starts with; null for a message that has no headers.
Parser FindFirstParser(std::string_view linkType) {
    if (const LinkType* link = FindLinkType(linkType)) {
        return link->parse;
    }
    // Names that are not link types are tried as IP payloads; a null from here is passed on to the
    // caller.
    return FindIpPayloadParser(linkType);
}

void ParseFrame(Context& context, std::string_view linkType, Bytes frame) {
    const Parser parse = FindFirstParser(linkType);
    (parse != nullptr ? parse : ParseData)(context, ByteCursor(frame));
}

}  // namespace

// Does nothing in a detail decode, where session is null, or when the protocol has no row in the
// table. The bytes are copied, so the follow-up does not depend on the frame's buffer. Its
// mappedPort stays 0.
void Context::QueueFollowUp(Bytes message) {
    const ApplicationProtocol* const row = FindApplicationProtocol(protocol);
    if (session != nullptr && row != nullptr) {
        session->followUps.push_back(
            {row->name, {message.begin(), message.end()}, endpoints, protocol, transport});
    }
}

Decoder::Decoder(const DecodeCallbacks& callbacks) : session_(new Session{callbacks}) {}

Decoder::~Decoder() = default;

DecodeResult Decoder::Decode(std::string_view linkType, Bytes frame, std::uint32_t seconds,
                             std::uint32_t mode) {
    // DecodeFollowUp leaves this alone, so follow-ups count as seen at the time of the frame that
    // completed them.
    session_->seconds = seconds;
    if (!session_->followUps.empty()) {
        session_->followUps.clear();
    }
    Context context = Begin();
    context.mode = mode;
    ParseFrame(context, linkType, frame);
    return Finish(context);
}

std::optional<FollowUp> Decoder::TakeFollowUp() {
    if (session_->followUps.empty()) {
        return std::nullopt;
    }
    // Moved out and popped before it is decoded, as decoding it may append to the same queue.
    FollowUp followUp = std::move(session_->followUps.front());
    session_->followUps.pop_front();
    return followUp;
}

DecodeResult Decoder::DecodeFollowUp(const FollowUp& followUp, Bytes frame) {
    Context context = Begin();
    context.endpoints = followUp.endpoints;
    // A follow-up has no headers, so its records repeat what they said.
    RepeatAddresses(context);
    if (followUp.protocol == PortProtocolId::None) {
        ParseFrame(context, followUp.linkType, frame);
    } else {
        // Set before RecordPorts, which is given only the context: UDP and TCP ports have
        // different field ids.
        context.transport = followUp.transport;
        RecordPorts(context);
        ParseMessage(context, {followUp.protocol, followUp.mappedPort}, ByteCursor(frame));
    }
    return Finish(context);
}

// Clears the same five stores that HoldsState tests; a new store has to be added to both.
void Decoder::Reset() {
    session_->fragments.Reset();
    session_->streams.Clear();
    session_->h323Calls.Clear();
    session_->faxStreams.Clear();
    session_->followUps.clear();
}

bool Decoder::HoldsState() const {
    const Session& session = *session_;
    return session.fragments.Count() != 0 || session.streams.Count() != 0 || session.h323Calls.Count() != 0 ||
           session.faxStreams.Count() != 0 || !session.followUps.empty();
}

// Clearing the sink ends the validity of the previous result's fields and summary.
Context Decoder::Begin() {
    sink_.Clear();
    return {sink_, session_.get()};
}

DecodeResult Decoder::Finish(const Context& context) const {
    DecodeResult result{sink_.GetFields(), sink_.GetSummary(), sink_.IsMalformed(),
                        context.protocol,  context.transport,  context.recollection};
    // These two live in the session and may stem from an earlier frame, so they are copied only
    // when this frame was decoded as an extension's.
    if (context.protocol == PortProtocolId::Extension) {
        result.mappedPort = session_->mappedPort;
        result.extensionPayload = session_->extensionPayload;
    }
    return result;
}

Description Describe(std::string_view linkType, Bytes frame, PortProtocolId protocol, TransportCode transport,
                     std::uint32_t recollection, std::uint32_t mode) {
    DetailText detail;
    Sink sink(&detail);
    Context context{.sink = sink,
                    .transport = transport,
                    .protocol = protocol,
                    .recollection = recollection,
                    .mode = mode};
    // With no parser for the link type, the bytes are a bare message, and the given protocol alone
    // decides how they are read.
    if (const Parser parse = FindFirstParser(linkType)) {
        parse(context, ByteCursor(frame));
    } else {
        ParseMessage(context, {protocol}, ByteCursor(frame));
    }
    return {detail.Render(), detail.NextLayer()};
}

}  // namespace tamsor::decode
