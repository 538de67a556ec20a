// What makes a decode thread's guess safe: the rules by which a frame decoded from its bytes alone, ahead of
// the processing worker, may stand for the decode that the engine's state would have given. They hold in
// `CSpeculativeDecoder::Guess`, which the decode threads run, and in `CDecodeEngine::Confirms`, which the
// worker runs in frame order; a change to either, or a new protocol, must keep all of them.
//
//  1. A frame from a TDM span is never guessed: its link's decoder carries what the frames before left.
//  2. The decode must leave nothing behind for later frames (`decode::Decoder::HoldsState`): no IP
//     fragment, TCP stream, H.323 call, fax stream or follow-up. Whatever reassembles or tracks a call
//     holds state, and the worker decodes that frame itself.
//  3. The payload must end over UDP in a protocol that `kGuessRules` lets through: one whose parse and
//     layer depend on nothing but the bytes and the port maps.
//  4. The decode reads the user's port maps only through the copy it was given, whose version the guess
//     carries. It may take at most the frame's two ends for unannounced; asking whether an announced port
//     is shared with RTP, or reaching an extension's framing, makes the frame the worker's.
//  5. The layer must announce no endpoint, since announcements change how later frames decode. The RTP
//     that its signalling only notes (which tells a fax port that carries voice too) goes with the guess
//     as a journal, which the worker replays in frame order; a journal that could not be kept whole makes
//     the frame the worker's.
//  6. The worker keeps a guess only while the maps are still of the version the guess read and the ends it
//     took for unannounced are still unannounced.
//
// Every protocol of the decode library's table has a row here, so that a new parser is decided on, not
// guessed by default. Read by any thread; nothing here changes.
#pragma once

#include "libs/decode/port_protocol.h"

namespace tamsor {

enum class GuessVerdict {
    FromBytes,   // May be guessed, when the other rules hold.
    WorkerOnly,  // Always decoded by the worker, with the engine's state.
};

struct GuessRule {
    PortProtocolId protocol;
    GuessVerdict verdict;
};

inline constexpr GuessRule kGuessRules[] = {
    // Each message stands alone over UDP, and names its call in its own text.
    {PortProtocolId::Sip, GuessVerdict::FromBytes},
    {PortProtocolId::Megaco, GuessVerdict::FromBytes},
    {PortProtocolId::Mgcp, GuessVerdict::FromBytes},
    {PortProtocolId::H225Ras, GuessVerdict::FromBytes},
    // Media found by its looks or by the maps; found on an announced port, it fails rule 6.
    {PortProtocolId::Rtp, GuessVerdict::FromBytes},
    {PortProtocolId::Rtcp, GuessVerdict::FromBytes},
    // A datagram that no protocol claims.
    {PortProtocolId::None, GuessVerdict::FromBytes},
    // Streams over TCP, cut into messages by their framers, and H.323 calls that later frames look up.
    {PortProtocolId::H225, GuessVerdict::WorkerOnly},
    {PortProtocolId::H245, GuessVerdict::WorkerOnly},
    {PortProtocolId::IsdnBackhaul, GuessVerdict::WorkerOnly},
    {PortProtocolId::QsigBackhaul, GuessVerdict::WorkerOnly},
    // The binary port's messages have not been shown to decode from their bytes alone.
    {PortProtocolId::H248, GuessVerdict::WorkerOnly},
    // A line may span frames, and a frame may give several layers.
    {PortProtocolId::Corvomux, GuessVerdict::WorkerOnly},
    // Takes its call from the fax port that signalling announced, and keeps a fax stream.
    {PortProtocolId::T38, GuessVerdict::WorkerOnly},
    // An extension frames and parses its own messages, with state of its own.
    {PortProtocolId::Extension, GuessVerdict::WorkerOnly},
};

constexpr const GuessRule* FindGuessRule(PortProtocolId protocol) {
    for (const GuessRule& rule : kGuessRules) {
        if (rule.protocol == protocol) {
            return &rule;
        }
    }
    return nullptr;
}

// Rule 3: whether a decode whose payload ended in `protocol` over `transport` may be guessed at all.
constexpr bool MayGuess(PortProtocolId protocol, TransportCode transport) {
    const GuessRule* rule = FindGuessRule(protocol);
    return transport == TransportCode::Udp && rule != nullptr && rule->verdict == GuessVerdict::FromBytes;
}

}  // namespace tamsor
