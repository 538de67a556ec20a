// Opening and closing voice channels, unicast and multicast, and their statistics.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/media_payloads.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {
namespace {

constexpr std::uint32_t kMaxKeyLength = 16;
// In newer versions: the address family, an address of 16 bytes, the port and the pass-thru party id.
constexpr std::uint32_t kNewerAddressFamilyAddressPortAndParty = 28;

LayoutNode OutgoingQualifier() {
    return Group("Media Qualifier Outgoing", 14, {
        U32("Precedence Value"),
        U32("Media Silence Suppression").Named(ValueTable::Silence),
        U16("Maximum Frames Per Packet"),
        G723BitRateOrUnused(),
    });
}

LayoutNode IncomingQualifier(std::string_view name, std::string_view echoName) {
    return Group(name, 8, {
        U32(echoName).Named(ValueTable::EchoCancellation),
        G723BitRateOrUnused(),
    });
}

LayoutNode EncryptionKey(std::string_view keyName, std::string_view saltName) {
    return Group("Media Encryption Key Information", Width(8, 1, Slot::KeyLength, Slot::SaltLength), {
        U32("Media Encryption Algorithm Type").Named(ValueTable::EncryptionAlgorithm),
        U16("Key Length").AtMost(kMaxKeyLength).Into(Slot::KeyLength),
        U16("Salt Length").AtMost(kMaxKeyLength).Into(Slot::SaltLength),
        Group("Key Data", Width(0, 1, Slot::KeyLength, Slot::SaltLength), {
            Text(keyName, Slot::KeyLength).AtMost(kMaxKeyLength),
            Text(saltName, Slot::SaltLength).AtMost(kMaxKeyLength),
        }),
    });
}

}  // namespace

std::vector<MessageType> MediaMessages() {
    return {
        {
            .id = 0x0021,
            .className = "CSccpStationMulticastMediaReceptionAck",
            .name = "SCCP->Station Multicast Media Reception Ack",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                U32("Multicast Media Reception Status").Named(ValueTable::MulticastStatus),
                PassThruPartyId("Pass Thru Party Id"),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0022,
            .className = "CSccpStationOpenReceiveChannelAck",
            .name = "SCCP->Station Open Receive Channel Ack",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::OpenReceiveChannelAck,
            .callReference = Identifies::UnlessZero,
            .hasMediaEndpoint = true,
            .mediaReport = ReportReceiveChannel,
            .layout = {
                // Newer versions put the address family before the address, make room for IPv6 and keep
                // the call reference last, as real phones send it. No address is taken from such a
                // message, but its call reference lets it join its call.
                InNewerVersions({
                    U32("Open Receive Channel Status").Named(ValueTable::OpenChannelStatus),
                    Skip(kNewerAddressFamilyAddressPortAndParty),
                    CallReference(),
                }),
                U32("Open Receive Channel Status").Named(ValueTable::OpenChannelStatus),
                Ipv4("IP Address").Into(Field::LocalAddress),
                U32("Port Number").Into(Field::LocalPort),
                PassThruPartyId(),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0023,
            .className = "CSccpStationConnectionStatisticsResponse",
            .name = "SCCP->Station Connection Statistics Response",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::ConnectionStatistics>,
            .callReference = Identifies::UnlessZero,
            .closesExchange = Always,
            .layout = {
                Text("Directory Number", 24).Into(Field::CalledNumber),
                CallReference("Call Identifier"),
                U32("Stats Processing Mode").Named(ValueTable::StatisticsProcessing),
                U32("Number Packets Sent"),
                U32("Number Octets Sent"),
                U32("Number Packets Received"),
                U32("Number Octets Received"),
                U32("Number Packets Lost"),
                U32("Jitter"),
                U32("Latency"),
            },
        },
        {
            .id = 0x002A,
            .className = "CSccpStationMediaTransmissionFailure",
            .name = "SCCP->Station Media Transmission Failure",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::CallReference>,
            .event = EventId::MediaTransmissionFailure,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                Ipv4("Remote IP Address"),
                U32("Remote Port Number"),
                CallReference(),
            },
        },
        {
            .id = 0x008A,
            .className = "CSccpStationStartMediaTransmission",
            .name = "SCCP->Station Start Media Transmission",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::StartMediaTransmission,
            .callReference = Identifies::UnlessZero,
            .hasMediaEndpoint = true,
            .mediaReport = ReportTransmission,
            .layout = {
                ConferenceId("Conference Id"),
                PassThruPartyId(),
                Ipv4("Remote IP Address").Into(Field::RemoteAddress),
                U32("Remote Port Number").Into(Field::RemotePort),
                U32("Milli Second Packet Size"),
                U32("Media payload Type")
                    .Named(ValueTable::MediaPayload303, ValueTable::MediaPayload401)
                    .Into(Slot::PayloadType),
                OutgoingQualifier(),
                Since401({CallReference(), EncryptionKey("Key", "Salt")}),
            },
        },
        {
            .id = 0x008B,
            .className = "CSccpStationStopMediaTransmission",
            .name = "SCCP->Station Stop Media Transmission",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::StopMediaTransmission,
            .callReference = Identifies::UnlessZero,
            .followsCallEnd = Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId("Pass Thru Party Id"),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0095,
            .className = "CSccpStationStartSessionTransmission",
            .name = "SCCP->Station Start Session Transmission",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                Ipv4("Remote IP Address"),
                U32("Session Type").Named(ValueTable::SessionType),
            },
        },
        {
            .id = 0x0096,
            .className = "CSccpStationStopSessionTransmission",
            .name = "SCCP->Station Stop Session Transmission",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Call>,
            .layout = {
                Ipv4("Remote IP Address"),
                U32("Session Type").Named(ValueTable::SessionType),
            },
        },
        {
            .id = 0x0101,
            .className = "CSccpStationStartMulticastMediaReception",
            .name = "SCCP->Station Start Multicast Media Reception",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId("Conference Id"),
                PassThruPartyId("Pass Thru Party Id"),
                Ipv4("Multicast IP Address"),
                U32("Multicast Port Number"),
                U32("Millisecond Packet Size"),
                U32("Media payload Type")
                    .Named(ValueTable::MediaPayload303, ValueTable::MediaPayload401)
                    .Into(Slot::PayloadType),
                IncomingQualifier("Media Qualifier Incoming", "Media Echo Cancellation"),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0102,
            .className = "CSccpStationStartMulticastMediaTransmission",
            .name = "SCCP->Station Start Multicast Media Transmission",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId("Conference Id"),
                PassThruPartyId("Pass Thru Party Id"),
                Ipv4("Multicast IP Address"),
                U32("Multicast Port Number"),
                U32("Millisecond Packet Size"),
                U32("Media payload Type")
                    .Named(ValueTable::MediaPayload303, ValueTable::MediaPayload401)
                    .Into(Slot::PayloadType),
                OutgoingQualifier(),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0103,
            .className = "CSccpStationStopMulticastMediaReception",
            .name = "SCCP->Station Stop Multicast Media Reception",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .layout = {
                ConferenceId(),
                PassThruPartyId("Pass Thru Party Id"),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0104,
            .className = "CSccpStationStopMulticastMediaTransmission",
            .name = "SCCP->Station Stop Multicast Media Transmission",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0105,
            .className = "CSccpStationOpenReceiveChannel",
            .name = "SCCP->Station Open Receive Channel",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::OpenReceiveChannel,
            .callReference = Identifies::UnlessZero,
            .layout = {
                ConferenceId(),
                PassThruPartyId("Pass Thru Party Id"),
                U32("Milli Second Packet Size"),
                U32("Payload Type")
                    .Named(ValueTable::MediaPayload303, ValueTable::MediaPayload401)
                    .Into(Slot::PayloadType),
                IncomingQualifier("Media Qualifier In-Coming", "Media Echo Cancellation"),
                Since401({CallReference(), EncryptionKey("Key ", "Salt ")}),
            },
        },
        {
            .id = 0x0106,
            .className = "CSccpStationCloseReceiveChannel",
            .name = "SCCP->Station Close Receive Channel",
            .direction = Direction::ToStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::CloseReceiveChannel,
            .callReference = Identifies::UnlessZero,
            .followsCallEnd = Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0107,
            .className = "CSccpStationConnectionStatisticsRequest",
            .name = "SCCP->Station Connection Statistics Request",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::ConnectionStatistics>,
            .callReference = Identifies::UnlessZero,
            .opensExchange = Always,
            .layout = {
                Text("Directory Number", 24).Into(Field::CalledNumber),
                CallReference("Call Identifier"),
                U32("Stats Processing Mode").Named(ValueTable::StatisticsProcessing),
            },
        },
        {
            .id = 0x011C,
            .className = "CSccpStationStartMediaFailureDetection",
            .name = "SCCP->Station Start Media Failure Detection",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::CallReference>,
            .callReference = Identifies::Always,
            .layout = {
                ConferenceId(),
                PassThruPartyId(),
                U32("Milli Second Packet Size"),
                U32("Media Payload Type").Named(ValueTable::MediaPayload401).Into(Slot::PayloadType),
                IncomingQualifier("Media Qualifier InComing", "Echo Cancellation"),
                CallReference(),
            },
        },
    };
}

}  // namespace tamsor::sccp
