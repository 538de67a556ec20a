// Tones, announcements and DTMF relay.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {

std::vector<MessageType> ToneMessages() {
    return {
        {
            .id = 0x0082,
            .className = "CSccpStationStartTone",
            .name = "SCCP->Station Start Tone",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {
                U32("Device Tone").Named(ValueTable::Tone303, ValueTable::Tone401),
                Since401({
                    U32("Station Tone Output Direction").Named(ValueTable::ToneDirection),
                    LineInstance(),
                    CallReference(),
                }),
            },
        },
        {
            .id = 0x0083,
            .className = "CSccpStationStopTone",
            .name = "SCCP->Station Stop Tone",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .followsCallEnd = Always,
            .layout = {
                Since401({LineInstance(), CallReference()}),
            },
        },
        {
            .id = 0x009C,
            .className = "CSccpStationEnunciatorCommand",
            .name = "SCCP->Station Enunciator Command",
            .versions = Versions::Only303,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                U32("Intro Message").Named(ValueTable::Enunciation),
                Repeat(24, {U32("Enunciation List").Named(ValueTable::KeyPadButton)}),
                U32("Terminating Message").Named(ValueTable::Enunciation),
            },
        },
        {
            .id = 0x0122,
            .className = "CSccpStationStartAnnouncement",
            .name = "SCCP->Station Start Announcement",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                Repeat(32, {
                    Group("Ann Play List", 12, {
                        U32("Locale"),
                        U32("Country"),
                        U32("Device Tone").Named(ValueTable::Tone401),
                    }),
                }),
                U32("End of Ann Ack").Named(ValueTable::AnnouncementAck),
                ConferenceId(),
                Repeat(16, {U32("Matrix Conference Party ID")}),
                U32("Hearing Conference Party Mask"),
                U32("Ann Play Mode").Named(ValueTable::AnnouncementMode),
            },
        },
        {
            .id = 0x0123,
            .className = "CSccpStationStopAnnouncement",
            .name = "SCCP->Station Stop Announcement",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {ConferenceId()},
        },
        {
            .id = 0x0124,
            .className = "CSccpStationAnnouncementFinish",
            .name = "SCCP->Station Announcement Finish",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                ConferenceId(),
                U32("Play Ann Status").Named(ValueTable::PlayToneStatus),
            },
        },
        {
            .id = 0x0127,
            .className = "CSccpStationNotifyDTMFTone",
            .name = "SCCP->Station Notify Dtmf Tone",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                U32("Device Tone").Named(ValueTable::Tone401),
                ConferenceId(),
                PassThruPartyId(),
            },
        },
        {
            .id = 0x0128,
            .className = "CSccpStationSendDTMFTone",
            .name = "SCCP->Station Send DTMF Tone",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                U32("Device Tone").Named(ValueTable::Tone401),
                ConferenceId(),
                PassThruPartyId(),
            },
        },
        {
            .id = 0x0129,
            .className = "CSccpStationSubscribeDTMFPayloadRequest",
            .name = "SCCP->Station Subscribe DTMF Payload Request",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
        {
            .id = 0x012A,
            .className = "CSccpStationSubscribeDTMFPayloadResponse",
            .name = "SCCP->Station Subscribe DTMF Payload Response",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
        {
            .id = 0x012B,
            .className = "CSccpStationSubscribeDTMFPayloadError",
            .name = "SCCP->Station Subscribe DTMF Payload Error",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
        {
            .id = 0x012C,
            .className = "CSccpStationUnSubscribeDTMFPayloadRequest",
            .name = "SCCP->Station UnSubscribe DTMF Payload Request",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
        {
            .id = 0x012D,
            .className = "CSccpStationUnSubscribeDTMFPayloadResponse",
            .name = "SCCP->Station UnSubscribe DTMF Payload Response",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
        {
            .id = 0x012E,
            .className = "CSccpStationUnSubscribeDTMFPayloadError",
            .name = "SCCP->Station UnSubscribe DTMF Payload Error",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Call>,
            .layout = {U32("Payload Dtmf"), ConferenceId(), PassThruPartyId()},
        },
    };
}

}  // namespace tamsor::sccp
