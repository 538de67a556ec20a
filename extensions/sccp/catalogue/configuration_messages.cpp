// A station's questions about its lines, keys and features, and the answers.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {

std::vector<MessageType> ConfigurationMessages() {
    return {
        {
            .id = 0x0009,
            .className = "CSccpStationForwardStatusRequest",
            .name = "SCCP->Station Forward Status Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .line = Identifies::UnlessZero,
            .layout = {LineInstance("Line Number")},
        },
        {
            .id = 0x000A,
            .className = "CSccpStationSpeedDialStatusRequest",
            .name = "SCCP->Station Speed Dial Status Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {U32("Speed Dial Number")},
        },
        {
            .id = 0x000B,
            .className = "CSccpStationLineStatusRequest",
            .name = "SCCP->Station Line Status Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .line = Identifies::UnlessZero,
            .layout = {LineInstance("Line Number")},
        },
        {
            .id = 0x000C,
            .className = "CSccpStationConfigurationStatusRequest",
            .name = "SCCP->Station Configuration Status Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x000D,
            .className = "CSccpStationTimeDateRequest",
            .name = "SCCP->Station Time Date Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x000E,
            .className = "CSccpStationButtonTemplateRequest",
            .name = "SCCP->Station Button Template Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x0025,
            .className = "CSccpStationSoftKeySetRequest",
            .name = "SCCP->Station Soft Key Set Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x0028,
            .className = "CSccpStationSoftKeyTemplateRequest",
            .name = "SCCP->Station Soft Key Template Request",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
        },
        {
            .id = 0x002D,
            .className = "CSccpStationRegisterAvailableLines",
            .name = "SCCP->Station Register Available Lines",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {U32("Maximum Number Of Available Lines")},
        },
        {
            .id = 0x0033,
            .className = "CSccpStationServiceURLStatusRequest",
            .name = "SCCP->Station Service URL Status Request",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {U32("Service URL Index")},
        },
        {
            .id = 0x0034,
            .className = "CSccpStationFeatureStatusRequest",
            .name = "SCCP->Station Feature Status Request",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {U32("Feature Index")},
        },
        {
            .id = 0x0090,
            .className = "CSccpStationForwardStatus",
            .name = "SCCP->Station Forward Status",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .line = Identifies::UnlessZero,
            .layout = {
                U32("Active Forward"),
                LineInstance("Line Number"),
                U32("Forward All Active"),
                Text("Forward All Dir Number", 24),
                U32("Forward Busy Active"),
                Text("Forward Busy Dir Number", 24),
                U32("Forward No Answer Active"),
                Text("Forward No Answer Dir Number", 24),
            },
        },
        {
            .id = 0x0091,
            .className = "CSccpStationSpeedDialStatus",
            .name = "SCCP->Station Speed Dial Status",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Speed Dial Number"),
                Text("Speed Dial Dir Number", 24),
                Text("Speed Dial Display Name", 40),
            },
        },
        {
            .id = 0x0092,
            .className = "CSccpStationLineStatus",
            .name = "SCCP->Station Line Status",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .line = Identifies::UnlessZero,
            .layout = {
                LineInstance("Line Number"),
                Text("Line Dir Number", 24),
                Text("Line Fully Qualified Display Name", 40),
                Since401({Text("Line Text Label", 40), U32("Line Display Options")}),
            },
        },
        {
            .id = 0x0093,
            .className = "CSccpStationConfigurationStatus",
            .name = "SCCP->Station Configuration Status",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                Group("Station Identifier", 24, {
                    Text("Device Name", 16),
                    U32("Station User ID"),
                    U32("Station Instance"),
                }),
                Text("User Name", 40),
                Text("Server Name", 40),
                U32("Number Of Lines"),
                U32("Number Of Speed Dials"),
            },
        },
        {
            .id = 0x0094,
            .className = "CSccpStationDefineTimeAndDate",
            .name = "SCCP->Station Define Time And Date",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .closesExchange = Always,
            .layout = {
                Group("Station Time", 32, {
                    U32("Year"),
                    U32("Month"),
                    U32("Day Of Week"),
                    U32("Day"),
                    U32("Hour"),
                    U32("Minute"),
                    U32("Second"),
                    U32("Millisecond"),
                }),
                U32("System Time"),
            },
        },
        {
            .id = 0x0097,
            .className = "CSccpStationButtonTemplate",
            .name = "SCCP->Station Button Template",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                Group("Button Template", Width(12, 2, Slot::Count), {
                    U32("Button Offset"),
                    U32("Button Count").AtMost(42).Into(Slot::Count),
                    U32("Total Button Count"),
                    Repeat(Slot::Count, {
                        Group("Definition", 2, {
                            U8("Instance Number"),
                            U8("Button Definition"),
                        }),
                    }),
                }),
            },
        },
        {
            .id = 0x0108,
            .className = "CSccpStationSoftKeyTemplateResponse",
            .name = "SCCP->Station Soft Key Template Response",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                Group("Station SoftKey Template", 652, {
                    U32("SoftKey Offset"),
                    U32("SoftKey Count"),
                    U32("Total SoftKey Count"),
                    Repeat(32, {
                        Group("SoftKey Definition", 20, {
                            Text("SoftKey Label", 16),
                            U32("SoftKey Event"),
                        }),
                    }),
                }),
            },
        },
        {
            .id = 0x0109,
            .className = "CSccpStationSoftKeySetResponse",
            .name = "SCCP->Station Soft Key Set Response",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                Group("Station SoftKey Sets", 780, {
                    U32("SoftKey Set Offset"),
                    U32("SoftKey Set Count"),
                    U32("Total SoftKey Set Count"),
                    Repeat(16, {
                        Group("SoftKey Set Definition", 48, {
                            Repeat(16, {U8("SoftKey Template Index")}),
                            Repeat(16, {U16("SoftKey Info Index")}),
                        }),
                    }),
                }),
            },
        },
        {
            .id = 0x011F,
            .className = "CSccpStationFeatureStatus",
            .name = "SCCP->Station Feature Status",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Feature Index"),
                U32("Feature ID"),
                Text("Feature Text Label", 40),
                U32("Feature Status"),
            },
        },
        {
            .id = 0x012F,
            .className = "CSccpStationServiceURLStatus",
            .name = "SCCP->Station Service URL Status",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Service URL Index"),
                Text("Service URL", 256),
                Text("Service URL Display Name", 40),
            },
        },
    };
}

}  // namespace tamsor::sccp
