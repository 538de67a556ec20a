// The values that a message keeps of its fields: those that shape its layout, and those that filters and
// call tracking ask for. A text is kept as its place in the message, so nothing here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "extensions/sccp/sccp_types.h"

namespace tamsor::sccp {

enum class Slot : std::uint8_t {
    None,
    CallReference,
    LineInstance,
    ConferenceId,
    PassThruPartyId,
    DeviceType,
    Stimulus,
    CallState,
    CallType,
    Mode,
    PayloadType,
    CommandType,
    MediaAddress,
    MediaPort,
    Count,
    AudioCount,
    VideoCount,
    DataCount,
    KeyLength,
    SaltLength,
    DataLength,
    // Texts from here on.
    CallingName,
    CallingNumber,
    CalledName,
    CalledNumber,
    StationVersion,
};

// Where a message keeps the value of a field attribute. The local and the remote media endpoint are the
// same values: a message announces one or the other.
constexpr Slot SlotOf(Field attribute) {
    switch (attribute) {
    case Field::CallReference:
        return Slot::CallReference;
    case Field::CallingName:
        return Slot::CallingName;
    case Field::CallingNumber:
        return Slot::CallingNumber;
    case Field::CalledName:
        return Slot::CalledName;
    case Field::CalledNumber:
        return Slot::CalledNumber;
    case Field::Stimulus:
        return Slot::Stimulus;
    case Field::DeviceType:
        return Slot::DeviceType;
    case Field::CallState:
        return Slot::CallState;
    case Field::ConferenceId:
        return Slot::ConferenceId;
    case Field::PassThruPartyId:
        return Slot::PassThruPartyId;
    case Field::Line:
        return Slot::LineInstance;
    case Field::StationVersion:
        return Slot::StationVersion;
    case Field::LocalAddress:
    case Field::RemoteAddress:
        return Slot::MediaAddress;
    case Field::LocalPort:
    case Field::RemotePort:
        return Slot::MediaPort;
    case Field::MessageId:
        break;
    }
    return Slot::None;
}

class Captures {
public:
    void Set(Slot slot, std::uint32_t value) {
        values_[static_cast<std::size_t>(slot)] = value;
        present_ |= Bit(slot);
    }
    void Clear(Slot slot) {
        values_[static_cast<std::size_t>(slot)] = 0;
        present_ &= ~Bit(slot);
    }

    bool Has(Slot slot) const { return (present_ & Bit(slot)) != 0; }
    // 0 when the value was not captured.
    std::uint32_t Get(Slot slot) const { return values_[static_cast<std::size_t>(slot)]; }
    std::optional<std::uint32_t> Find(Slot slot) const {
        return Has(slot) ? std::optional(Get(slot)) : std::nullopt;
    }
    // A number in decimal, an address dotted, a text as it stands in `message`; empty when not captured.
    std::string GetText(Slot slot, std::span<const std::uint8_t> message) const;

private:
    static constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::StationVersion) + 1;
    static constexpr std::uint32_t Bit(Slot slot) { return 1U << static_cast<unsigned>(slot); }
    static_assert(kSlotCount <= 32);

    std::array<std::uint32_t, kSlotCount> values_{};
    std::uint32_t present_ = 0;
};

// `value` is the address read as a little-endian number, like every other field.
std::string FormatAddress(std::uint32_t value);
std::string TextUpToNul(std::span<const std::uint8_t> bytes);

}  // namespace tamsor::sccp
