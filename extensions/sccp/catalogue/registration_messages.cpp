// How a station joins, stays with and leaves its call manager.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {

std::vector<MessageType> RegistrationMessages() {
    return {
        {
            .id = 0x0000,
            .className = "CSccpStationKeepAlive",
            .name = "SCCP->Station Keep Alive",
            .direction = Direction::Either,
            .role = Role<AssociationRole::KeepAlive>,
            .opensExchange = Always,
        },
        {
            .id = 0x0001,
            .className = "CSccpStationRegister",
            .name = "SCCP->Station Register",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::Register,
            .layout = {
                Group("Station Identifier", 24, {
                    Text("Device Name", 16),
                    U32("Reserved For Future Use"),
                    U32("Station Instance"),
                }),
                Ipv4("Station IP Address"),
                U32("Device Type")
                    .Named(ValueTable::DeviceType303, ValueTable::DeviceType401)
                    .Into(Field::DeviceType),
                U32("Maximum Streams"),
                Since401({
                    U32("Active Streams"),
                    U32("Protocol Version"),
                    U32("Maximum Conferences"),
                    U32("Active Conferences"),
                }),
            },
        },
        {
            .id = 0x0002,
            .className = "CSccpStationIPPort",
            .name = "SCCP->Station IP Port",
            .versions = Versions::Only303,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {U32("RTP Media Port")},
        },
        {
            .id = 0x000F,
            .className = "CSccpStationVersionRequest",
            .name = "SCCP->Station Version Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x0012,
            .className = "CSccpStationServerRequest",
            .name = "SCCP->Station Server Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x0020,
            .className = "CSccpStationAlarm",
            .name = "SCCP->Station Alarm",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::Alarm,
            .opensExchange = Always,
            .layout = {
                U32("Device Alarm Severity").Named(ValueTable::AlarmSeverity),
                Text("Device Alarm Text", 80),
                U32("Parameter1"),
                U32("Parameter2"),
            },
        },
        {
            .id = 0x0027,
            .className = "CSccpStationUnRegister",
            .name = "SCCP->Station UnRegister",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Unregistration>,
            .event = EventId::UnRegister,
            .opensExchange = Always,
        },
        {
            .id = 0x0029,
            .className = "CSccpStationRegisterTokenRequest",
            .name = "SCCP->Station Register Token Request",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::RegisterTokenRequest,
            .layout = {
                Group("Station Identifier", 24, {
                    Text("Device Name", 16),
                    U32("Station User ID"),
                    U32("Station Instance"),
                }),
                Ipv4("Station Ip Address"),
                U32("Device Type").Named(ValueTable::DeviceType401).Into(Field::DeviceType),
            },
        },
        {
            .id = 0x0081,
            .className = "CSccpStationRegisterAck",
            .name = "SCCP->Station Register Ack",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Keep Alive Interval"),
                Text("Date Template", 6),
                Since401({U16("Alignment Padding")}),
                U32("Secondary Keep Alive Interval"),
                Since401({U32("Maximal Protocol Version")}),
            },
        },
        {
            .id = 0x0098,
            .className = "CSccpStationVersion",
            .name = "SCCP->Station Version",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {Text("Version", 16).Into(Field::StationVersion)},
        },
        {
            .id = 0x009D,
            .className = "CSccpStationRegisterReject",
            .name = "SCCP->Station Register Reject",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {Text("Text", 32)},
        },
        {
            .id = 0x009E,
            .className = "CSccpStationServerResponse",
            .name = "SCCP->Station Server Response",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                Repeat(5, {
                    Group("Server Identifier", 48, {Text("Server Name", 48)}),
                }),
                Repeat(5, {
                    Group("Server TCP Listen Port", 4, {U32("Server TCP Listen Port")}),
                }),
                Repeat(5, {Ipv4("Server IP Address")}),
            },
        },
        {
            .id = 0x009F,
            .className = "CSccpStationReset",
            .name = "SCCP->Station Reset",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::Reset,
            .layout = {U32("Device Reset Type").Named(ValueTable::ResetType)},
        },
        {
            .id = 0x0100,
            .className = "CSccpStationKeepAliveAck",
            .name = "SCCP->Station Keep Alive Ack",
            .direction = Direction::Either,
            .role = Role<AssociationRole::KeepAlive>,
            .closesExchange = Always,
        },
        {
            .id = 0x0118,
            .className = "CSccpStationUnRegisterAck",
            .name = "SCCP->Station Unregister Ack",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Unregistration>,
            .closesExchange = Always,
            .layout = {U32("Device Unregister Status").Named(ValueTable::UnregisterStatus)},
        },
        {
            .id = 0x011A,
            .className = "CSccpStationRegisterTokenAck",
            .name = "SCCP->Station Register Token Ack",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::RegisterTokenAck,
        },
        {
            .id = 0x011B,
            .className = "CSccpStationRegisterTokenReject",
            .name = "SCCP->Station Register Token Reject",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .event = EventId::RegisterTokenReject,
            .layout = {U32("Wait Time Before Next Request")},
        },
    };
}

}  // namespace tamsor::sccp
