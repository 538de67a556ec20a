// Every kind of message that the library knows. Built on first use and never changed.
#pragma once

#include "extensions/sccp/catalogue/message_type.h"

namespace tamsor::sccp {

inline constexpr SccpMessageId kUnknownMessageId = 0xFFFF;

// The row of the unknown message when that version has no such id.
const MessageType& FindMessageType(SccpMessageId id, SccpVersion version);

// The rows, one file for each topic.
std::vector<MessageType> RegistrationMessages();
std::vector<MessageType> ConfigurationMessages();
std::vector<MessageType> CapabilityMessages();
std::vector<MessageType> CallMessages();
std::vector<MessageType> DeviceMessages();
std::vector<MessageType> MediaMessages();
std::vector<MessageType> MultimediaMessages();
std::vector<MessageType> ConferenceMessages();
std::vector<MessageType> ToneMessages();
std::vector<MessageType> UserDataMessages();

}  // namespace tamsor::sccp
