/*
 * Builds a call leg by leg: a leg runs to its end before the next leaves the queue, and running it
 * may queue more through AddLeg. During a run the base class's walk calls back into Match, which
 * hands the current leg its parties and range and notes media endpoints. Taken entries leave the
 * candidate list between legs, except those that the queue or the call's range still points to.
 * Media comes last, because it needs the full range and the endpoints of all legs.
 */
#include "extensions/sccp/association/call_association.h"

#include <algorithm>

#include "extensions/sccp/association/call_leg.h"
#include "extensions/sccp/sccp_protocol.h"

namespace tamsor::sccp {

CSccpCallAssociation::CSccpCallAssociation(const CSccpProtocol& protocol, DecodeNodeList& candidates,
                                           DecodeNodeList& result, DecodeNodeList& callStarts)
    : CAssociationStrategy(protocol, candidates, result), callStarts_(callStarts) {}

void CSccpCallAssociation::Associate(Position start) {
    AddLeg(start);
    while (!waitingLegs_.empty()) {
        CCallLeg leg(*this, waitingLegs_.front());
        waitingLegs_.pop_front();
        // Match reads this pointer during the walks that Run starts, so it is set before Run and
        // cleared before the local leg goes away.
        currentLeg_ = &leg;
        leg.Run();
        currentLeg_ = nullptr;
        RemoveTakenCandidates();
    }
    CollectMedia();
}

AssociationMatch CSccpCallAssociation::Match(const CAssociationKey& key, Position candidate,
                                             const CSccpMessage& message, Heading heading) {
    if (message.GetAssociationRole() != AssociationRole::Call) {
        return AssociationMatch::Unrelated;
    }
    // Reports of other calls are recorded too, ahead of the key test, because their parties are
    // what links further legs.
    if (message.IsCallInfoReport()) {
        // Of equal reports the earliest is kept.
        currentLeg_->RecordParties(candidate, heading == Heading::Backward);
        if (adoptionPending_ && currentLeg_->GetKey().Matches(message)) {
            AdoptCallInfo(candidate);
        }
    }
    if (!key.MatchesIdentifiers(message) || !key.MatchesConnection(message)) {
        return AssociationMatch::Unrelated;
    }
    if (message.HasMediaEndpoint()) {
        RecordMediaEndpoint(message);
    }
    currentLeg_->Reach(candidate, heading);
    if (EndsWalk(message, heading)) {
        return AssociationMatch::RelatedAndLast;
    }
    // The call's edges stay in the list although an earlier leg has taken them.
    return range_.Edge(heading) == candidate ? AssociationMatch::Unrelated : AssociationMatch::Related;
}

void CSccpCallAssociation::AddLeg(Position position) {
    // A start without a call reference is entered as an empty optional, so at most one such leg is
    // queued.
    if (knownLegs_.insert(MessageAt(position)->GetCallReference()).second) {
        waitingLegs_.push_back(position);
    }
}

void CSccpCallAssociation::AdoptCallInfo(Position position) {
    // The report's call is the leg being run, so it is known from now on without being queued.
    knownLegs_.insert(MessageAt(position)->GetCallReference());
    currentLeg_->Identify(position);
    adoptionPending_ = false;
}

// On equal times the edge already held stays. A leg that found no Call State report has an empty
// range and changes nothing.
void CSccpCallAssociation::Widen(const PositionRange& leg) {
    if (leg.earliest && (!range_.earliest || (**leg.earliest)->GetTimeDifference(***range_.earliest) > 0)) {
        range_.earliest = leg.earliest;
    }
    if (leg.latest && (!range_.latest || (**range_.latest)->GetTimeDifference(***leg.latest) > 0)) {
        range_.latest = leg.latest;
    }
}

void CSccpCallAssociation::RemoveTakenCandidates() {
    std::unordered_map<const CDecodeNode*, Position> stillNeeded;
    for (const auto& [node, position] : taken_) {
        // A queued position is read again when its leg starts, so its entry stays in the list and
        // in taken_, for a later pass to deal with.
        if (std::find(waitingLegs_.begin(), waitingLegs_.end(), position) != waitingLegs_.end()) {
            stillNeeded.emplace(node, position);
        } else if (range_.earliest != position && range_.latest != position) {
            candidates_.erase(position);
        }
    }
    taken_ = std::move(stillNeeded);
}

void CSccpCallAssociation::RecordMediaEndpoint(const CSccpMessage& message) {
    const std::string address = message.GetMediaAddress();
    const std::optional<std::uint32_t> rtpPort = message.GetMediaPort();
    if (!address.empty() && rtpPort) {
        // RTCP is expected on the port after RTP: port 4000 is entered as 4000 and 4001. The sum
        // is 64 bits wide, so the highest 32-bit value does not wrap to 0.
        const std::uint64_t rtcpPort = std::uint64_t{*rtpPort} + 1;
        mediaEndpoints_[std::to_string(*rtpPort)].insert(address);
        mediaEndpoints_[std::to_string(rtcpPort)].insert(address);
    }
}

bool CSccpCallAssociation::IsMediaEndpoint(const CDecodeNode& node, const CFieldAttribute* address,
                                           const CFieldAttribute* port) const {
    std::string text;
    // The buffer serves twice, so the port must be looked up before the address overwrites it.
    const auto addresses = Ask(port, node, text) ? mediaEndpoints_.find(text) : mediaEndpoints_.end();
    return addresses != mediaEndpoints_.end() && Ask(address, node, text) && addresses->second.contains(text);
}

bool CSccpCallAssociation::IsMediaOfCall(const CDecodeNode& node) const {
    const ApplicationParameters& host = protocol_.HostAttributes();
    return IsMediaEndpoint(node, host.destinationAddress, host.udpDestinationPort) &&
           (!protocol_.Settings().ExactRtpAssociation() ||
            IsMediaEndpoint(node, host.sourceAddress, host.udpSourcePort));
}

void CSccpCallAssociation::CollectMedia() {
    if (mediaEndpoints_.empty()) {
        return;
    }
    // Without an earliest edge the scan starts at the head of the list, without a latest one it
    // runs to the end. The latest edge is itself examined before the loop stops.
    for (Position at = range_.earliest.value_or(candidates_.begin()); at != candidates_.end(); ++at) {
        if (IsMediaOfCall(**at)) {
            result_.push_back(*at);
        }
        if (range_.latest == at) {
            break;
        }
    }
}

}  // namespace tamsor::sccp
