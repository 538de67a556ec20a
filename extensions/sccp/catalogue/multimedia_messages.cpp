// Channels that may carry video and data as well as audio.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/media_payloads.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {
namespace {

LayoutNode IncomingAudioParameters() {
    return Group("Media Audio Incoming Parameters", 12, {
        U32("MilliSecond Packet Size"),
        Group("Media Qualifier Incoming", 8, {
            U32("Echo Cancellation Value").Named(ValueTable::EchoCancellation),
            G723BitRateOrUnused(),
        }),
    });
}

LayoutNode OutgoingAudioParameters() {
    return Group("Media Audio OutGoing Parameters", 18, {
        U32("MilliSecond Packet Size"),
        Group("Media Qualifier Outgoing", 14, {
            U32("Precedence Value"),
            U32("Media Silence Supression").Named(ValueTable::SilenceSuppression),
            U16("Maximum Frames Per Packet"),
            G723BitRateOrUnused(),
        }).EndingAs("Media Qualifier OutGoing"),
    });
}

// `fixedWidth` is that of everything but the picture formats.
LayoutNode VideoParameters(std::uint32_t fixedWidth) {
    return Group("Station Channel Video Parameters", Width(fixedWidth, 8, Slot::Count), {
        U32("BitRate"),
        U32("Picture Format Count").Into(Slot::Count),
        Repeat(Slot::Count, {
            Group("Picture Format Support", 8, {U32("Format"), U32("MPI")}),
        }),
        U32("Conference Service Number"),
        Switch(Slot::PayloadType, {
            {{kPayloadH261}, {
                Group("Station H261 Video Capability", 8, {
                    U32("Temporal Spatial TradeOff Capability"),
                    U32("Still Image Transmission"),
                }),
            }},
            {{kPayloadH263}, {
                Group("Station H263 Video Capability", 8, {
                    U32("H263 Capability BitField"),
                    U32("Reserved For Future Use"),
                }),
            }},
            {{kPayloadVieo}, {
                Group("Station Vieo Video Capability", 8, {
                    U32("Model Number"),
                    U32("Bandwidth"),
                }),
            }},
        }),
    });
}

LayoutNode ChannelParameters(const LayoutNode& audio) {
    return Switch(Slot::PayloadType, {
        {AudioPayloads(), {audio}},
        {DataPayloads(), {
            Group("Station Channel Data Parameters", 8, {
                U32("Protocol Dependent Data"),
                U32("Maximum BitRate"),
            }),
        }},
        {{kPayloadH261, kPayloadH263, kPayloadVieo}, {VideoParameters(20)}},
        {{kPayloadH224}, {VideoParameters(12)}},
    });
}

LayoutNode PictureReference() {
    return Group("Picture Reference", 8, {
        U32("Picture Number"),
        U32("Long Term Picture Index"),
    });
}

enum Command : std::uint32_t {
    kFreezePicture,
    kFastUpdatePicture,
    kFastUpdateGob,
    kFastUpdateMacroblocks,
    kLostPicture,
    kLostPartialPicture,
    kRecoveryReferencePicture,
    kTemporalSpatialTradeOff,
};

LayoutNode CommandParameters() {
    return Switch(Slot::CommandType, {
        {{kFreezePicture, kFastUpdatePicture}, {U32("None")}},
        {{kFastUpdateGob}, {
            Group("Video Fast Update GOB", 8, {U32("First GOB"), U32("Number Of GOBs")}),
        }},
        {{kFastUpdateMacroblocks}, {
            Group("Video Fast Update MB", 12, {
                U32("First GOB"),
                U32("First MB"),
                U32("Number Of MBs"),
            }),
        }},
        {{kLostPicture}, {PictureReference()}},
        {{kLostPartialPicture}, {
            Group("Lost Partial Picture", 16, {
                PictureReference(),
                U32("First MB"),
                U32("Number Of MBs"),
            }),
        }},
        {{kRecoveryReferencePicture}, {
            Group("Picture Reference Values", Width(4, 8, Slot::Count), {
                U32("Recovery Reference Picture Count").Into(Slot::Count),
                Repeat(Slot::Count, {PictureReference()}),
            }),
        }},
        {{kTemporalSpatialTradeOff}, {U32("Temporal Spatial TradeOff")}},
    });
}

}  // namespace

std::vector<MessageType> MultimediaMessages() {
    return {
        {
            .id = 0x0031,
            .className = "CSccpStationOpenMultimediaReceiveChannelAck",
            .name = "SCCP->Station Open MultiMedia Receive Channel Ack",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::CallReference>,
            .event = EventId::OpenMultimediaChannelAck,
            .callReference = Identifies::UnlessZero,
            .mediaReport = ReportMultimediaReceiveChannel,
            .layout = {
                U32("Open Receive Channel Status").Named(ValueTable::OpenChannelStatus),
                Ipv4("IP Address").Into(Field::LocalAddress),
                U32("Port Number").Into(Field::LocalPort),
                PassThruPartyId(),
                CallReference(),
            },
        },
        {
            .id = 0x0131,
            .className = "CSccpStationOpenMultimediaReceiveChannel",
            .name = "SCCP->Station Open MultiMedia Receive Channel",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWithNonZero<Slot::LineInstance, Slot::CallReference>,
            .event = EventId::OpenMultimediaChannel,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {
                ConferenceId(),
                PassThruPartyId("Pass Thru Party Id"),
                U32("Media Payload Type").Named(ValueTable::MediaPayload401).Into(Slot::PayloadType),
                LineInstance(),
                CallReference(),
                Group("Station RTP Payload Type", 8, {
                    U32("PayLoad RFC Number"),
                    U32("PayLoad Type"),
                }),
                U32("Is Conference Creator"),
                ChannelParameters(IncomingAudioParameters()),
            },
        },
        {
            .id = 0x0132,
            .className = "CSccpStationStartMultimediaTransmission",
            .name = "SCCP->Station Start MultiMedia Transmission",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::CallReference>,
            .event = EventId::StartMultimediaTransmission,
            .callReference = Identifies::Always,
            .mediaReport = ReportMultimediaTransmission,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                U32("Media Payload Type").Named(ValueTable::MediaPayload401).Into(Slot::PayloadType),
                Ipv4("Remote IP Address").Into(Slot::MediaAddress),
                U32("Remote Port Number").Into(Slot::MediaPort),
                CallReference(),
                Group("Station RTP Payload Type", 8, {
                    U32("PayLoad RFC Number"),
                    U32("PayLoad Type"),
                }),
                U32("DSCP Value"),
                ChannelParameters(OutgoingAudioParameters()),
            },
        },
        {
            .id = 0x0133,
            .className = "CSccpStationStopMultimediaTransmission",
            .name = "SCCP->Station Stop MultiMedia Transmission",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::CallReference>,
            .event = EventId::StopMultimediaTransmission,
            .callReference = Identifies::Always,
            .layout = {ConferenceId(), PassThruPartyId(), CallReference()},
        },
        {
            .id = 0x0134,
            .className = "CSccpStationMiscellaneousCommand",
            .name = "SCCP->Station Miscellaneous Command",
            .versions = Versions::Only401,
            .direction = Direction::Either,
            .role = CallWithNonZero<Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .layout = {
                ConferenceId(),
                PassThruPartyId("Pass Thru Party Id"),
                CallReference(),
                U32("Miscellaneous Command Type")
                    .Named(ValueTable::MiscellaneousCommand)
                    .Into(Slot::CommandType),
                CommandParameters(),
            },
        },
        {
            .id = 0x0135,
            .className = "CSccpStationFlowControlCommand",
            .name = "SCCP->Station Flow Control Command",
            .versions = Versions::Only401,
            .direction = Direction::Either,
            .role = CallWith<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                CallReference(),
                U32("Maximum Bit Rate"),
            },
        },
        {
            .id = 0x0136,
            .className = "CSccpStationCloseMultimediaReceiveChannel",
            .name = "SCCP->Station Close MultiMedia Receive Channel",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::CallReference>,
            .event = EventId::CloseMultimediaChannel,
            .callReference = Identifies::Always,
            .layout = {ConferenceId(), PassThruPartyId(), CallReference()},
        },
    };
}

}  // namespace tamsor::sccp
