// The parameters of ISUP messages (ITU-T Q.763), by their codes.
#pragma once

#include <cstdint>

#include "libs/decode/sink.h"

namespace tamsor::decode {

enum IsupParameter : std::uint8_t {
    kEndOfOptional = 0x00,
    kTransmissionMedium = 0x02,
    kCalledNumber = 0x04,
    kSubsequentNumber = 0x05,
    kNatureOfConnection = 0x06,
    kForwardCall = 0x07,
    kCallingCategory = 0x09,
    kCallingNumber = 0x0A,
    kInformationRequest = 0x0E,
    kInformation = 0x0F,
    kContinuity = 0x10,
    kBackwardCall = 0x11,
    kCause = 0x12,
    kCircuitGroupSupervision = 0x15,
    kRangeAndStatus = 0x16,
    kUserServiceInformation = 0x1D,
    kUserToUser = 0x20,
    kSuspendResume = 0x22,
    kEventInformation = 0x24,
    kCircuitState = 0x26,
};

std::string_view IsupParameterName(std::uint8_t code);

// Writes the lines of one parameter's content and records the digits and the cause.
void DescribeIsupParameter(Sink& sink, std::uint8_t code, ByteCursor content);

}  // namespace tamsor::decode
