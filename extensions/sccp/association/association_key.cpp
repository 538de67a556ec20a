/*
 * Decides whether two messages belong to one exchange. CAssociationKey takes the role, direction,
 * call reference and line of one message, and compares other messages with them. ConnectionCache
 * supplies the addresses and ports of both sides, and MatchesEndpoints compares them straight or
 * reversed. The key points to the cache and to an entry in it, so the cache has to outlive the
 * key.
 */
#include "extensions/sccp/association/association_key.h"

#include <tuple>

namespace tamsor::sccp {
namespace {

// 5 agrees with 5 and with none, but not with 6.
bool Agree(std::optional<std::uint32_t> a, std::optional<std::uint32_t> b) {
    return !a || !b || a == b;
}

auto Source(const Connection& connection) {
    return std::tie(connection.sourcePort, connection.sourceAddress);
}

auto Destination(const Connection& connection) {
    return std::tie(connection.destinationPort, connection.destinationAddress);
}

}  // namespace

bool Ask(const CFieldAttribute* attribute, const CDecodeNode& node, std::string& value) {
    return attribute && attribute->Accept(node, value);
}

const Connection* ConnectionCache::Find(const CSccpMessage& message) {
    const CDecodeNode* layer = message.GetOwningNode();
    if (!layer) {
        return nullptr;
    }
    // The new entry starts empty and stays so when the host cannot tell, so a failure is
    // remembered too and not asked again. Later insertions do not move the elements of an
    // unordered_map, so the returned pointer stays valid.
    const auto [entry, isNew] = connections_.try_emplace(layer);
    if (isNew) {
        entry->second = AskHost(*layer);
    }
    return entry->second ? &*entry->second : nullptr;
}

std::optional<Connection> ConnectionCache::AskHost(const CDecodeNode& layer) const {
    Connection connection;
    if (!Ask(host_.sourceAddress, layer, connection.sourceAddress) ||
        !Ask(host_.destinationAddress, layer, connection.destinationAddress)) {
        return std::nullopt;
    }
    // A TCP source port settles the transport. UDP is then not tried, even if the TCP destination
    // port is missing, and the frame has no connection.
    connection.overTcp = Ask(host_.tcpSourcePort, layer, connection.sourcePort);
    const bool hasPorts = connection.overTcp
                              ? Ask(host_.tcpDestinationPort, layer, connection.destinationPort)
                              : Ask(host_.udpSourcePort, layer, connection.sourcePort) &&
                                    Ask(host_.udpDestinationPort, layer, connection.destinationPort);
    return hasPorts ? std::optional(connection) : std::nullopt;
}

CAssociationKey::CAssociationKey(const CSccpMessage& message, ConnectionCache& connections)
    : connections_(&connections),
      connection_(connections.Find(message)),
      role_(message.GetAssociationRole()),
      direction_(message.GetDirection()),
      callReference_(message.GetCallReference()),
      lineInstance_(message.GetLineInstance()) {}

bool CAssociationKey::MatchesEndpoints(const CSccpMessage& message, bool reversed) const {
    // A key without a connection leaves other null, so the test below returns before connection_
    // is dereferenced.
    const Connection* other = connection_ ? connections_->Find(message) : nullptr;
    if (!other || other->overTcp != connection_->overTcp) {
        return false;
    }
    // With reversed set, a key for A port 1000 to B port 2000 accepts a message from B port 2000
    // to A port 1000. Ports are compared as text.
    return Source(*connection_) == (reversed ? Destination(*other) : Source(*other)) &&
           Destination(*connection_) == (reversed ? Source(*other) : Destination(*other));
}

bool CAssociationKey::MatchesConnection(const CSccpMessage& message) const {
    return MatchesEndpoints(message, message.GetDirection() != direction_);
}

bool CAssociationKey::MatchesIdentifiers(const CSccpMessage& message) const {
    return Agree(callReference_, message.GetCallReference()) &&
           Agree(lineInstance_, message.GetLineInstance());
}

bool CAssociationKey::Matches(const CSccpMessage& message) const {
    return message.GetAssociationRole() == role_ && MatchesExchange(message);
}

bool CAssociationKey::MatchesCallState(const CSccpMessage& message) const {
    return message.IsCallStateReport() && MatchesExchange(message);
}

bool CAssociationKey::MatchesExchange(const CSccpMessage& message) const {
    // A message that may flow either way is answered from the other side.
    const bool reversed = message.GetDirection() != direction_ || direction_ == Direction::Either;
    // The identifiers come first, so a conflict in call reference or line spares asking the host
    // about that frame.
    return MatchesIdentifiers(message) && MatchesEndpoints(message, reversed);
}

}  // namespace tamsor::sccp
