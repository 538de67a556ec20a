/*
 * Collects the messages of one exchange by walking from a start message through the candidate
 * list. Associate picks the directions, Walk makes the key and adds the start, and WalkOneWay asks
 * Match about each message to learn whether to take it and whether to go on. CRegisterAssociation
 * brings a Match of its own that takes a whole series, not just the closing or opening partner.
 */
#include "extensions/sccp/association/association_strategy.h"

#include "extensions/sccp/sccp_protocol.h"

namespace tamsor::sccp {

CAssociationStrategy::CAssociationStrategy(const CSccpProtocol& protocol, DecodeNodeList& candidates,
                                           DecodeNodeList& result)
    : protocol_(protocol),
      candidates_(candidates),
      result_(result),
      connections_(protocol.HostAttributes()) {}

// The start has to be a node that the protocol reads as a message, since the result is
// dereferenced at once.
void CAssociationStrategy::Associate(Position start) {
    Walk(start, ModeFor(*MessageAt(start)));
}

// Takes only a message that ends the walk, so each direction adds at most one partner; messages in
// between are passed over.
AssociationMatch CAssociationStrategy::Match(const CAssociationKey& key, Position,
                                             const CSccpMessage& message, Heading heading) {
    return EndsWalk(message, heading) && key.Matches(message) ? AssociationMatch::RelatedAndLast
                                                              : AssociationMatch::Unrelated;
}

WalkMode CAssociationStrategy::ModeFor(const CSccpMessage& start) {
    // Closing is tested first, so a message that both closes and opens an exchange looks backward
    // only.
    if (start.ClosesExchange()) {
        return WalkMode::Backward;
    }
    return start.OpensExchange() ? WalkMode::Forward : WalkMode::BothWays;
}

bool CAssociationStrategy::EndsWalk(const CSccpMessage& message, Heading heading) {
    return heading == Heading::Forward ? message.ClosesExchange() : message.OpensExchange();
}

// The result is in the order of the walk, not of the list: from 3 among 1 to 5, with all related,
// it is 3, 2, 1, 4, 5.
void CAssociationStrategy::Walk(Position start, WalkMode mode) {
    const CAssociationKey key = KeyAt(start);
    result_.push_back(*start);
    if (mode != WalkMode::Forward) {
        WalkOneWay(key, start, Heading::Backward);
    }
    if (mode != WalkMode::Backward) {
        WalkOneWay(key, start, Heading::Forward);
    }
}

void CAssociationStrategy::WalkOneWay(const CAssociationKey& key, Position start, Heading heading) {
    // end() marks the end in both directions. Nodes that are no message are stepped over, and Stop
    // leaves without taking the node.
    for (Position at = Next(start, heading); at != candidates_.end(); at = Next(at, heading)) {
        const CSccpMessage* message = MessageAt(at);
        const AssociationMatch match =
            message ? Match(key, at, *message, heading) : AssociationMatch::Unrelated;
        if (match == AssociationMatch::Related || match == AssociationMatch::RelatedAndLast) {
            Take(at);
        }
        if (match == AssociationMatch::RelatedAndLast || match == AssociationMatch::Stop) {
            return;
        }
    }
}

void CAssociationStrategy::Take(Position position) {
    result_.push_back(*position);
    taken_.emplace(*position, position);
}

Position CAssociationStrategy::Next(Position position, Heading heading) const {
    if (heading == Heading::Forward) {
        return std::next(position);
    }
    // Nothing precedes the first position and stepping back from it is undefined, so end() is
    // returned instead.
    return position == candidates_.begin() ? candidates_.end() : std::prev(position);
}

const CSccpMessage* CAssociationStrategy::MessageAt(Position position) const {
    return protocol_.AsMessage(*position);
}

// Call reference and line play no part here. Other connections are skipped, but another role on
// the same connection ends the series.
AssociationMatch CRegisterAssociation::Match(const CAssociationKey& key, Position,
                                             const CSccpMessage& message, Heading heading) {
    if (!key.MatchesConnection(message)) {
        return AssociationMatch::Unrelated;
    }
    if (message.GetAssociationRole() != key.GetRole()) {
        return AssociationMatch::Stop;
    }
    return EndsWalk(message, heading) ? AssociationMatch::RelatedAndLast : AssociationMatch::Related;
}

}  // namespace tamsor::sccp
