// One leg of a call while it is being associated: the messages between one station and its call manager
// that the leg's Call State reports frame.
#pragma once

#include <compare>

#include "extensions/sccp/association/call_association.h"

namespace tamsor::sccp {

std::uint32_t HashString(std::string_view text);

class CCallLeg {
public:
    CCallLeg(CSccpCallAssociation& owner, Position start);

    void Run();

    const CAssociationKey& GetKey() const { return key_; }
    // From here on the leg goes by this message's connection and identifiers.
    void Identify(Position position) { key_ = owner_.KeyAt(position); }
    void Reach(Position position, Heading heading) { range_.Edge(heading) = position; }
    void RecordParties(Position report, bool replace);

private:
    // The parties of one Call Info. The hash comes first, because it sets the order in which legs link.
    struct CPartyRecord {
        std::uint32_t hash;
        std::string calling;
        std::string called;
        std::optional<std::uint32_t> callReference;

        auto operator<=>(const CPartyRecord&) const = default;
    };

    void FindAnchors();
    void ChooseAnchor();
    void Collect();
    void ExtendWithinSoftBoundary(Heading heading);
    void RecordNearbyParties(Heading heading);
    void RecordPartiesOfOtherStation(Position position);
    void LinkLegs();
    bool IsLinkedParty(const CPartyRecord& own, const CPartyRecord& other) const;

    CSccpCallAssociation& owner_;
    Position start_;
    CAssociationKey key_;
    // The nearest Call State reports of the leg on either side of the start.
    std::optional<Position> backwardAnchor_;
    std::optional<Position> forwardAnchor_;
    PositionRange range_;
    // Set while the start lies outside the leg's reports: the leg extends that way until it has the start.
    std::optional<Heading> startBeyond_;
    std::map<CPartyRecord, Position> parties_;
};

}  // namespace tamsor::sccp
