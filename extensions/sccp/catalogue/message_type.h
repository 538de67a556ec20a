// One row of the message catalogue: everything that sets a kind of message apart from the others.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "extensions/sccp/sccp_types.h"
#include "extensions/sccp/wire/layout.h"

namespace tamsor::sccp {

enum class Versions { Both, Only303, Only401 };

// Whether a message's call reference, or its line, says which call it belongs to.
enum class Identifies { Never, Always, UnlessZero };

struct RtpCodec {
    std::string_view name;
    int payloadType;
};

// The rules get the version that is set when the question is asked; a layout follows the version under
// which the message was decoded.
using Predicate = bool (*)(const Captures& captures);
using RoleRule = AssociationRole (*)(const Captures& captures, SccpVersion version);
// The codec to report with the message's media endpoint; nothing when there is no endpoint to report.
using MediaReport = std::optional<RtpCodec> (*)(const Captures& captures, SccpVersion version);

struct MessageType {
    SccpMessageId id;
    std::string_view className;
    std::string_view name;
    Versions versions = Versions::Both;
    Direction direction;
    RoleRule role;
    EventId event = EventId::AnyMessage;
    // The attributes that it answers, and those that it answers only while the version is 4.0.1: the
    // catalogue gathers them from the layout, which names each where its value stands.
    std::vector<Field> fields;
    std::vector<Field> fieldsSince401;
    Identifies callReference = Identifies::Never;
    Identifies line = Identifies::Never;
    Predicate opensExchange = nullptr;
    Predicate closesExchange = nullptr;
    Predicate followsCallEnd = nullptr;
    Predicate isCallStateReport = nullptr;
    Predicate isCallInfoReport = nullptr;
    bool reportsParties = false;
    // Whether packets to the endpoint that it announces join its call.
    bool hasMediaEndpoint = false;
    MediaReport mediaReport = nullptr;
    // The catalogue's files leave out the message id, with which every known message begins.
    Layout layout;
};

}  // namespace tamsor::sccp
