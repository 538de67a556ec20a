// The words for the codes that fields hold. Some tables come in pairs, one for each protocol version.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsor::sccp {

enum class ValueTable : std::uint8_t {
    MessageId,
    SessionType,
    SilenceSuppression,
    RingDuration,
    EncryptionAlgorithm,
    G723BitRate,
    Silence,
    OpenChannelStatus,
    Enunciation,
    EchoCancellation,
    MicrophoneMode,
    Button303,
    Button401,
    Stimulus303,
    Stimulus401,
    MediaPayload303,
    MediaPayload401,
    MulticastStatus,
    SpeakerMode,
    Tone303,
    Tone401,
    KeyPadButton,
    RingMode401,
    RingMode303,
    SoftKeyEvent,
    CallType,
    CallState401,
    CallState303,
    LampMode,
    AlarmSeverity,
    StatisticsProcessing,
    HookFlashMode,
    ResetType,
    UnregisterStatus,
    DeviceType401,
    DeviceType303,
    CallSecurity,
    RestrictInformation,
    ToneDirection,
    HeadsetMode,
    PlayToneStatus,
    AddParticipantResult,
    ConferenceResult,
    ResourceType,
    CreateConferenceResult,
    DeleteConferenceResult,
    ModifyConferenceResult,
    SequenceFlag,
    MiscellaneousCommand,
    AnnouncementAck,
    VideoLayout,
    MediaDirection,
    AnnouncementMode,
    VideoPayloadFormat,
    None,
};

struct ValueName {
    std::uint32_t value;
    std::string_view name;
};

// Nothing when the table does not name the value.
std::optional<std::string_view> LookUpValue(ValueTable table, std::uint32_t value);

}  // namespace tamsor::sccp
