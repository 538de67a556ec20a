// Commands for a station's ringer, lamps, audio devices and display.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {
namespace {

constexpr std::uint32_t kLampOff = 1;
constexpr std::uint32_t kSpeakerOff = 2;

bool TurnsLampOff(const Captures& captures) {
    return captures.Get(Slot::Mode) == kLampOff;
}

bool TurnsSpeakerOff(const Captures& captures) {
    return captures.Get(Slot::Mode) == kSpeakerOff;
}

bool NamesLine(const Captures& captures) {
    return captures.Get(Slot::LineInstance) != 0;
}

// With neither line nor call, the message sets up the idle screen of a station that has just registered.
AssociationRole CallOrIdleScreen(const Captures& captures, SccpVersion) {
    if (!captures.Has(Slot::LineInstance) || !captures.Has(Slot::CallReference)) {
        return AssociationRole::None;
    }
    const bool idle = captures.Get(Slot::LineInstance) == 0 && captures.Get(Slot::CallReference) == 0;
    return idle ? AssociationRole::Registration : AssociationRole::Call;
}

}  // namespace

std::vector<MessageType> DeviceMessages() {
    return {
        {
            .id = 0x002B,
            .className = "CSccpStationHeadsetStatus",
            .name = "SCCP->Station Headset Status",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Headset Status").Named(ValueTable::HeadsetMode)},
        },
        {
            .id = 0x0085,
            .className = "CSccpStationSetRinger",
            .name = "SCCP->Station Set Ringer",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {
                U32("Station Ring Mode").Named(ValueTable::RingMode303, ValueTable::RingMode401),
                Since401({
                    U32("Station Ring Duration").Named(ValueTable::RingDuration),
                    LineInstance(),
                    CallReference(),
                }),
            },
        },
        {
            .id = 0x0086,
            .className = "CSccpStationSetLamp",
            .name = "SCCP->Station Set Lamp",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .followsCallEnd = TurnsLampOff,
            .layout = {
                U32("Device Stimulus").Named(ValueTable::Stimulus401).Into(Field::Stimulus),
                U32("Stimulus Instance"),
                U32("Lamp Mode").Named(ValueTable::LampMode).Into(Slot::Mode),
            },
        },
        {
            .id = 0x0087,
            .className = "CSccpStationSetHKFDetect",
            .name = "SCCP->Station Set Hook Flash Detect",
            .versions = Versions::Only303,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                U32("Hook Flash Detection Mode").Named(ValueTable::HookFlashMode),
                U32("Detect Interval"),
            },
        },
        {
            .id = 0x0088,
            .className = "CSccpStationSetSpeakerMode",
            .name = "SCCP->Station Set Speaker Mode",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .followsCallEnd = TurnsSpeakerOff,
            .layout = {U32("Speaker Mode").Named(ValueTable::SpeakerMode).Into(Slot::Mode)},
        },
        {
            .id = 0x0089,
            .className = "CSccpStationSetMicromode",
            .name = "SCCP->Station Set Microphone Mode",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Microphone Mode").Named(ValueTable::MicrophoneMode)},
        },
        {
            .id = 0x0099,
            .className = "CSccpStationDisplayText",
            .name = "SCCP->Station Display Text",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {Text("Text", 32)},
        },
        {
            .id = 0x009A,
            .className = "CSccpStationClearDisplay",
            .name = "SCCP->Station Clear Display",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
        },
        {
            .id = 0x0110,
            .className = "CSccpStationSelectSoftKeys",
            .name = "SCCP->Station Select Soft Keys",
            .direction = Direction::ToStation,
            .role = CallOrIdleScreen,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {
                LineInstance(),
                CallReference(),
                U32("Soft Key Set Index"),
                U32("Valid Key Mask"),
            },
        },
        {
            .id = 0x0112,
            .className = "CSccpStationDisplayPromptStatus",
            .name = "SCCP->Station Display Prompt Status",
            .direction = Direction::ToStation,
            .role = CallOrIdleScreen,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {
                U32("Time Out Value"),
                Text("Prompt Status", 32),
                LineInstance(),
                CallReference(),
            },
        },
        {
            .id = 0x0113,
            .className = "CSccpStationClearPromptStatus",
            .name = "SCCP->Station Clear Prompt Status",
            .direction = Direction::ToStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {LineInstance(), CallReference()},
        },
        {
            .id = 0x0114,
            .className = "CSccpStationDisplayNotify",
            .name = "SCCP->Station Display Notify",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Time Out Value"), Text("Notify", 32)},
        },
        {
            .id = 0x0115,
            .className = "CSccpStationClearNotify",
            .name = "SCCP->Station Clear Notify",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
        },
        {
            .id = 0x0116,
            .className = "CSccpStationActivateCallPlane",
            .name = "SCCP->Station Activate Call Plane",
            .direction = Direction::ToStation,
            .role = CallWith<Slot::LineInstance>,
            .line = Identifies::UnlessZero,
            .followsCallEnd = NamesLine,
            .layout = {LineInstance()},
        },
        {
            .id = 0x0117,
            .className = "CSccpStationDeActivateCallPlane",
            .name = "SCCP->Station DeActivate Call Plane",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
        },
        {
            .id = 0x0120,
            .className = "CSccpStationDisplayPriorityNotify",
            .name = "SCCP->Station Display Priority Notify",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Time Out Value"), U32("Priority"), Text("Notify", 32)},
        },
        {
            .id = 0x0121,
            .className = "CSccpStationClearPriorityNotify",
            .name = "SCCP->Station Clear Priority Notify",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Priority")},
        },
    };
}

}  // namespace tamsor::sccp
