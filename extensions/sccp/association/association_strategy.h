// Walks the host's candidate list outward from a message and hands back what belongs with it. A strategy
// lives for one association, on the thread that asked for it.
#pragma once

#include <unordered_map>

#include "engine/extension/extension_protocol.h"
#include "extensions/sccp/association/association_key.h"

namespace tamsor::sccp {

using Position = DecodeNodeList::iterator;

enum class Heading { Backward, Forward };
enum class WalkMode { Backward, Forward, BothWays };
enum class AssociationMatch { Unrelated, Related, RelatedAndLast, Stop };

// As it stands it pairs a request with its answer, which is all that unregistration, connection
// statistics and keep-alives need.
class CAssociationStrategy {
public:
    CAssociationStrategy(const CSccpProtocol& protocol, DecodeNodeList& candidates, DecodeNodeList& result);
    virtual ~CAssociationStrategy() = default;

    // `start` holds an SCCP message.
    virtual void Associate(Position start);

protected:
    virtual AssociationMatch Match(const CAssociationKey& key, Position candidate,
                                   const CSccpMessage& message, Heading heading);

    static WalkMode ModeFor(const CSccpMessage& start);
    // Whether the exchange goes no further than this message.
    static bool EndsWalk(const CSccpMessage& message, Heading heading);

    void Walk(Position start, WalkMode mode);
    void Take(Position position);
    // The end of the list stands for "no further entry" in both headings.
    Position Next(Position position, Heading heading) const;
    // Null for an entry of another protocol.
    const CSccpMessage* MessageAt(Position position) const;
    CAssociationKey KeyAt(Position position) { return {*MessageAt(position), connections_}; }

    const CSccpProtocol& protocol_;
    DecodeNodeList& candidates_;
    DecodeNodeList& result_;
    std::unordered_map<const CDecodeNode*, Position> taken_;

private:
    void WalkOneWay(const CAssociationKey& key, Position start, Heading heading);

    ConnectionCache connections_;
};

// A registration is every message of that role on the connection, up to the first one of another role.
class CRegisterAssociation final : public CAssociationStrategy {
public:
    using CAssociationStrategy::CAssociationStrategy;

private:
    AssociationMatch Match(const CAssociationKey& key, Position candidate, const CSccpMessage& message,
                           Heading heading) override;
};

}  // namespace tamsor::sccp
