// Gathers a call: the leg of the start message, the legs that its parties link to it, and the media
// packets sent to the endpoints that those legs announce.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "extensions/sccp/association/association_strategy.h"

namespace tamsor::sccp {

class CCallLeg;

// The stretch of the candidate list that a leg, or the whole call, has reached.
struct PositionRange {
    std::optional<Position>& Edge(Heading heading) { return heading == Heading::Forward ? latest : earliest; }

    std::optional<Position> earliest;
    std::optional<Position> latest;
};

class CSccpCallAssociation final : public CAssociationStrategy {
public:
    CSccpCallAssociation(const CSccpProtocol& protocol, DecodeNodeList& candidates, DecodeNodeList& result,
                         DecodeNodeList& callStarts);

    void Associate(Position start) override;

private:
    friend class CCallLeg;

    AssociationMatch Match(const CAssociationKey& key, Position candidate, const CSccpMessage& message,
                           Heading heading) override;

    // Queues the leg of this message's call reference, unless that leg is known already.
    void AddLeg(Position position);
    void AdoptCallInfo(Position position);
    void Widen(const PositionRange& leg);
    void RemoveTakenCandidates();

    void RecordMediaEndpoint(const CSccpMessage& message);
    bool IsMediaEndpoint(const CDecodeNode& node, const CFieldAttribute* address,
                         const CFieldAttribute* port) const;
    bool IsMediaOfCall(const CDecodeNode& node) const;
    void CollectMedia();

    DecodeNodeList& callStarts_;
    PositionRange range_;
    std::set<std::optional<std::uint32_t>> knownLegs_;
    std::deque<Position> waitingLegs_;
    CCallLeg* currentLeg_ = nullptr;
    // The first leg may start at a message that names no call, and learns which it is from its Call Info.
    bool adoptionPending_ = true;
    // The addresses announced for each port, both as the host writes them.
    std::map<std::string, std::set<std::string>> mediaEndpoints_;
};

}  // namespace tamsor::sccp
