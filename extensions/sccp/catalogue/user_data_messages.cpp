// Application data that passes between a station and its call manager.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {
namespace {

LayoutNode UserData(GroupMarkers whenCut) {
    return Group("User And Device Data", Width(20, 1, Slot::DataLength), {
        U32("Application ID"),
        LineInstance(),
        CallReference(),
        U32("Transaction ID"),
        DataLength(),
        SizedData("Data"),
    }).WhenCut(whenCut);
}

LayoutNode UserDataVersion1() {
    return Group("User and Device Data Version1", Width(40, 1, Slot::DataLength), {
        U32("Application ID"),
        LineInstance(),
        CallReference(),
        U32("Transaction ID"),
        DataLength(),
        U32("Station Sequence Flag").Named(ValueTable::SequenceFlag),
        U32("Display Priority"),
        ConferenceId(),
        U32("App Instance ID"),
        U32("Routing ID"),
        SizedData("Data"),
    }).WhenCut({0, 0});
}

}  // namespace

std::vector<MessageType> UserDataMessages() {
    return {
        {
            .id = 0x002E,
            .className = "CSccpStationDeviceToUserData",
            .name = "SCCP->Station Device To User Data",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {UserData({0, 0})},
        },
        {
            .id = 0x002F,
            .className = "CSccpStationDeviceToUserDataResponse",
            .name = "SCCP->Station Device To User Data Response",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {UserData({20, 0, "User and Device Data"})},
        },
        {
            .id = 0x0041,
            .className = "CSccpStationDeviceToUserDataMessageVersion1",
            .name = "SCCP->Station Device To User Data Message Version1",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {UserDataVersion1()},
        },
        {
            .id = 0x0042,
            .className = "CSccpStationDeviceToUserDataResponseVersion1",
            .name = "SCCP->Station Device To User Data Response Message Version1",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {UserDataVersion1()},
        },
        {
            .id = 0x011E,
            .className = "CSccpStationUserToDeviceData",
            .name = "SCCP->Station User To Device Data",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {UserData({2020, 20})},
        },
        {
            .id = 0x013F,
            .className = "CSccpStationUserToDeviceDataMessageVersion1",
            .name = "SCCP->Station User To Device Data Message Version1",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {UserDataVersion1()},
        },
    };
}

}  // namespace tamsor::sccp
