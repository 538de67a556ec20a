// What makes two messages part of one exchange: their connection, role, call reference and line. These
// objects live for one association, on the thread that asked for it.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/extension/protocol_extension.h"
#include "extensions/sccp/sccp_message.h"

namespace tamsor::sccp {

struct Connection {
    bool overTcp = false;
    std::string sourceAddress;
    std::string sourcePort;
    std::string destinationAddress;
    std::string destinationPort;
};

// Asks the host for the addresses and ports of a message's frame, once for each frame.
class ConnectionCache {
public:
    explicit ConnectionCache(const ApplicationParameters& host) : host_(host) {}

    // Null when the frame does not tell.
    const Connection* Find(const CSccpMessage& message);

private:
    std::optional<Connection> AskHost(const CDecodeNode& layer) const;

    const ApplicationParameters& host_;
    std::unordered_map<const CDecodeNode*, std::optional<Connection>> connections_;
};

// False, too, for an attribute that the host never gave.
bool Ask(const CFieldAttribute* attribute, const CDecodeNode& node, std::string& value);

// A key made from a message whose frame does not tell its connection matches nothing.
class CAssociationKey {
public:
    CAssociationKey(const CSccpMessage& message, ConnectionCache& connections);

    AssociationRole GetRole() const { return role_; }
    std::optional<std::uint32_t> GetCallReference() const { return callReference_; }

    bool MatchesEndpoints(const CSccpMessage& message, bool reversed) const;
    // The same connection, the other way round when the message flows against the key's.
    bool MatchesConnection(const CSccpMessage& message) const;
    // No conflict in call reference or line; a side that has none agrees with anything.
    bool MatchesIdentifiers(const CSccpMessage& message) const;
    bool Matches(const CSccpMessage& message) const;
    bool MatchesCallState(const CSccpMessage& message) const;

private:
    bool MatchesExchange(const CSccpMessage& message) const;

    ConnectionCache* connections_;
    const Connection* connection_;
    AssociationRole role_;
    Direction direction_;
    std::optional<std::uint32_t> callReference_;
    std::optional<std::uint32_t> lineInstance_;
};

}  // namespace tamsor::sccp
