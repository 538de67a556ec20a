// The small vocabulary that the whole library shares.
#pragma once

#include <cstdint>

namespace tamsor::sccp {

using SccpMessageId = std::uint32_t;

// The numbers are those of the "SCCP VERSION" parameter.
enum class SccpVersion { V303 = 0, V401 = 1 };

enum class Direction { FromStation = 3, ToStation = 4, Either = 5 };

// Which kind of exchange a message is part of.
enum class AssociationRole { Registration = 1, Unregistration, ConnectionStatistics, KeepAlive, Call, None };

// Filter files and caches may hold these numbers, so none ever changes its meaning.
enum class EventId : std::uint32_t {
    AnyMessage = 0x00,
    OffHook,
    OnHook,
    CallInfo,
    StartMediaTransmission,
    OpenReceiveChannel,
    EnblocCall,
    Stimulus,
    CloseReceiveChannel,
    Register,
    UnRegister,
    Alarm,
    Reset,
    OpenReceiveChannelAck,
    StopMediaTransmission,
    OpenMultimediaChannel = 0x10,
    OpenMultimediaChannelAck,
    StartMultimediaTransmission,
    StopMultimediaTransmission,
    CloseMultimediaChannel,
    MediaTransmissionFailure,
    RegisterTokenRequest,
    RegisterTokenAck,
    RegisterTokenReject,
};

enum class Field : std::uint32_t {
    CallReference = 0x1B,
    CallingName,
    CallingNumber,
    CalledName,
    CalledNumber,
    Stimulus,
    DeviceType,
    CallState,
    ConferenceId,
    PassThruPartyId,
    Line,
    StationVersion,
    MessageId,
    LocalAddress,
    LocalPort,
    RemoteAddress,
    RemotePort,
};

}  // namespace tamsor::sccp
