/*
 * Runs one leg from a start message: finds the nearest Call State reports on both sides, settles
 * which of them the start belongs to, then has the owner walk from that anchor. The walk reports
 * back through Reach and RecordParties, so the leg's range and parties are filled from outside as
 * well as here. The order in Run matters: the range must be final before Widen and the search for
 * nearby parties, and the parties must be complete before LinkLegs queues further legs.
 */
#include "extensions/sccp/association/call_leg.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "extensions/sccp/sccp_protocol.h"

namespace tamsor::sccp {
namespace {

// Once one anchor is found, the other is looked for only to the end of a round of this many steps.
constexpr int kAnchorSearchRound = 100;

std::int64_t Distance(Position a, Position b) {
    return std::abs((*a)->GetTimeDifference(**b));
}

}  // namespace

// The sums wrap at 32 bits and the mask clears the top bit. Bytes count as signed on every
// platform: 0xE9 enters as -23, not 233. The text "1" gives 49, an empty text 0. Since the value
// sorts the parties, a change here can change the order in which legs are queued.
std::uint32_t HashString(std::string_view text) {
    std::uint32_t hash = 0;
    std::uint32_t factor = 63689;
    for (const char c : text) {
        hash = hash * factor + static_cast<std::uint32_t>(static_cast<signed char>(c));
        factor *= 378551;
    }
    return hash & 0x7FFFFFFF;
}

CCallLeg::CCallLeg(CSccpCallAssociation& owner, Position start)
    : owner_(owner), start_(start), key_(owner.KeyAt(start)) {}

void CCallLeg::Run() {
    FindAnchors();
    ChooseAnchor();
    Collect();
    ExtendWithinSoftBoundary(Heading::Backward);
    ExtendWithinSoftBoundary(Heading::Forward);
    owner_.Widen(range_);
    RecordNearbyParties(Heading::Backward);
    RecordNearbyParties(Heading::Forward);
    LinkLegs();
}

void CCallLeg::FindAnchors() {
    if (owner_.MessageAt(start_)->IsCallStateReport()) {
        backwardAnchor_ = start_;
        return;
    }
    const Position end = owner_.candidates_.end();
    const auto step = [&](Position& at, Heading heading, std::optional<Position>& anchor) {
        // A side that is done is parked at the end and stays there while the other goes on.
        at = at == end ? end : owner_.Next(at, heading);
        const CSccpMessage* message = at == end ? nullptr : owner_.MessageAt(at);
        if (message && key_.MatchesCallState(*message)) {
            anchor = std::exchange(at, end);
        }
    };
    Position backward = start_;
    Position forward = start_;
    for (std::size_t steps = 1; backward != end || forward != end; ++steps) {
        step(backward, Heading::Backward, backwardAnchor_);
        step(forward, Heading::Forward, forwardAnchor_);
        // If one report turns up at step 30, the other side is still searched up to step 100. With
        // none by then, the search goes on for further rounds.
        if (steps % kAnchorSearchRound == 0 && (backwardAnchor_ || forwardAnchor_)) {
            return;
        }
    }
}

void CCallLeg::ChooseAnchor() {
    if (backwardAnchor_) {
        Identify(*backwardAnchor_);
    }
    if (!forwardAnchor_) {
        return;
    }
    if (backwardAnchor_) {
        // The key now comes from the backward report, so the forward one is tested against that
        // message's identifiers and not the start's, which may have named no call.
        if (key_.MatchesCallState(*owner_.MessageAt(*forwardAnchor_))) {
            return;
        }
        // The start lies between two calls and has to be given to one of them.
        const bool belongsToEarlier =
            owner_.MessageAt(*backwardAnchor_)->ClosesExchange()
                ? owner_.MessageAt(start_)->FollowsCallEnd()
                : Distance(start_, *backwardAnchor_) < Distance(start_, *forwardAnchor_);
        // After a closing report, the start stays with the ended call if its type follows a call's
        // end, as On Hook does. After any other report the nearer one in time wins, and a tie goes
        // to the later call.
        if (belongsToEarlier) {
            forwardAnchor_.reset();
            return;
        }
        backwardAnchor_.reset();
    }
    Identify(*forwardAnchor_);
}

void CCallLeg::Collect() {
    if (!backwardAnchor_ && !forwardAnchor_) {
        owner_.result_.push_back(*start_);
        return;
    }
    const Position anchor = backwardAnchor_ ? *backwardAnchor_ : *forwardAnchor_;
    const WalkMode mode = CSccpCallAssociation::ModeFor(*owner_.MessageAt(anchor));
    if (mode == WalkMode::Backward) {
        // A backward walk moves the earliest edge alone, so the latest is set here. Without it the
        // forward extension would find no edge and return at once.
        range_.latest = anchor;
        if (backwardAnchor_ && anchor != start_) {
            startBeyond_ = Heading::Forward;
        }
    } else if (mode == WalkMode::Forward) {
        range_.earliest = anchor;
        if (!backwardAnchor_) {
            startBeyond_ = Heading::Backward;
        }
    }
    owner_.Walk(anchor, mode);
}

void CCallLeg::ExtendWithinSoftBoundary(Heading heading) {
    // This is a copy: Reach moves the range's edge, but distances are still measured from where
    // the walk ended. With a boundary of 1000 ms, a message 900 ms out can be taken, while one
    // 1800 ms out ends the loop.
    const std::optional<Position> edge = range_.Edge(heading);
    if (!edge) {
        return;
    }
    const int boundary = owner_.protocol_.Settings().SoftBoundaryMilliseconds();
    for (Position at = owner_.Next(*edge, heading); at != owner_.candidates_.end();
         at = owner_.Next(at, heading)) {
        const bool seekingStart = startBeyond_ == heading;
        if (!seekingStart && Distance(*edge, at) > boundary) {
            return;
        }
        RecordPartiesOfOtherStation(at);
        const CSccpMessage* message = owner_.MessageAt(at);
        if (!message || !key_.Matches(*message)) {
            continue;
        }
        // After the end of a call, whatever the station does belongs to the next one.
        if (heading == Heading::Forward && message->GetDirection() == Direction::FromStation &&
            !seekingStart) {
            return;
        }
        // An edge of the call is still in the list though an earlier leg has taken it, so it is
        // passed over to keep it out of the result a second time.
        if (owner_.range_.Edge(heading) != at) {
            owner_.Take(at);
            Reach(at, heading);
            if (at == start_) {
                startBeyond_.reset();
            }
        }
    }
}

void CCallLeg::RecordNearbyParties(Heading heading) {
    const std::optional<Position> edge = range_.Edge(heading);
    if (!edge) {
        return;
    }
    const int boundary = owner_.protocol_.Settings().AssociatedBoundaryMilliseconds();
    for (Position at = owner_.Next(*edge, heading);
         at != owner_.candidates_.end() && Distance(*edge, at) <= boundary; at = owner_.Next(at, heading)) {
        RecordPartiesOfOtherStation(at);
    }
}

void CCallLeg::RecordPartiesOfOtherStation(Position position) {
    const CSccpMessage* message = owner_.MessageAt(position);
    if (message && message->IsCallInfoReport() && !key_.MatchesEndpoints(*message, false)) {
        RecordParties(position, false);
    }
}

void CCallLeg::RecordParties(Position report, bool replace) {
    const CSccpMessage& message = *owner_.MessageAt(report);
    CPartyRecord record{0, message.GetText(Slot::CallingNumber), message.GetText(Slot::CalledNumber),
                        message.GetCallReference()};
    const std::string reference = record.callReference ? std::to_string(*record.callReference) : "";
    // The texts are joined without separators: 100, 200 and 7 are hashed as "1002007". Records
    // whose hashes clash stay distinct, because the remaining fields are compared next.
    record.hash = HashString(record.calling + record.called + reference);
    const auto entry = parties_.try_emplace(std::move(record), report).first;
    if (replace) {
        entry->second = report;
    }
}

void CCallLeg::LinkLegs() {
    // Own parties need a pass of their own: the map is sorted by hash, so a foreign record may
    // come before the own record that it links to.
    std::vector<const CPartyRecord*> ownParties;
    for (const auto& [record, report] : parties_) {
        if (record.callReference == key_.GetCallReference()) {
            owner_.callStarts_.push_back(*report);
            ownParties.push_back(&record);
        }
    }
    for (const auto& entry : parties_) {
        const auto links = [&](const CPartyRecord* own) { return IsLinkedParty(*own, entry.first); };
        if (entry.first.callReference != key_.GetCallReference() &&
            std::any_of(ownParties.begin(), ownParties.end(), links)) {
            owner_.AddLeg(entry.second);
        }
    }
}

bool CCallLeg::IsLinkedParty(const CPartyRecord& own, const CPartyRecord& other) const {
    const auto isOwnNumber = [&own](const std::string& number) {
        return !number.empty() && (number == own.calling || number == own.called);
    };
    // With own numbers 100 and 200, a report from 200 to 300 links under Liberal but not under
    // Exact. Empty numbers link nothing under Liberal, while Exact compares them like any others.
    switch (owner_.protocol_.Settings().Mode()) {
    case AssociationMode::Liberal:
        return isOwnNumber(other.calling) || isOwnNumber(other.called);
    case AssociationMode::Exact:
        return other.calling == own.calling && other.called == own.called;
    case AssociationMode::CallLegOnly:
        break;
    }
    return false;
}

}  // namespace tamsor::sccp
