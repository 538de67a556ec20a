// What the user does to a call, and the call manager's reports on it.
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/common_fields.h"
#include "extensions/sccp/catalogue/rules.h"

// clang-format off
namespace tamsor::sccp {
namespace {

// These are the wire values of the Call State field that the rules below compare. A state outside
// 1, 2 and 4 neither opens nor closes a call: with 5, both OpensCall and ClosesCall return false.
constexpr std::uint32_t kStateOffHook = 1;
constexpr std::uint32_t kStateOnHook = 2;
constexpr std::uint32_t kStateRingIn = 4;
// A Dialed Number of a newer version: the number, then the line, the call reference and padding, which
// are not decoded.
constexpr std::uint32_t kNewerDialedNumberWidth = 25;
// The skipped bytes are counted from the end of the 25-byte number, so the two constants belong
// together: 25 and 11 cover 36 bytes, in place of the 24-byte number, line and call reference of
// the catalogue's layout. Changing one width without the other shifts whatever is read after them.
constexpr std::uint32_t kNewerDialedNumberRest = 11;

// A call can open from either side: off hook when the station starts it, ring in when a call
// arrives. Call State is the one entry in this table that uses this as its opensExchange rule. The
// answer is worked out for the single message, since the same message type also reports the end of
// a call.
bool OpensCall(const Captures& captures) {
    const std::uint32_t state = captures.Get(Slot::CallState);
    return state == kStateOffHook || state == kStateRingIn;
}

// CCallLeg::ChooseAnchor depends on this through ClosesExchange: when the report before the start
// closes its call and the next report is of another call, the start stays with the closed one only
// if its type follows a call's end. Off hook and ring in give false here, so one report cannot
// both open and close a call.
bool ClosesCall(const Captures& captures) {
    return captures.Get(Slot::CallState) == kStateOnHook;
}

// Serves as Call State's isCallStateReport rule and as the first half of the Call Info test. It
// asks whether both values were captured, not what they are; that they are not zero is demanded
// separately, by the CallWithNonZero role of Call State. A report lacking one of them could not
// tell which call it frames, so it must not become the anchor of a leg.
bool NamesLineAndCall(const Captures& captures) {
    return captures.Has(Slot::LineInstance) && captures.Has(Slot::CallReference);
}

// A call type is captured only when its table names it.
bool IsCallInfoReport(const Captures& captures) {
    // A Call Info whose call type has no name in the table fails here even with line and call
    // reference present. Its parties are then not recorded, so it links no further legs.
    return NamesLineAndCall(captures) && captures.Has(Slot::CallType);
}

// The role and the isCallInfoReport entry rest on the same test, so a Call Info that counts as a
// report also gets the call role. CSccpCallAssociation::Match needs both, since it turns away
// other roles before it looks for reports. The version goes unused here; it is a parameter because
// role rules take one.
AssociationRole CallInfoRole(const Captures& captures, SccpVersion) {
    return CallIf(IsCallInfoReport(captures));
}

}  // namespace

// Each entry describes one message type by its number: how it is shown, which way it travels, how
// its role follows from the decoded values, and its layout. Designated initializers must keep the
// order in which MessageType declares its members, and a member left out keeps its default. The
// rules are given as functions, not as results, because they depend on the captures of the single
// message and in some cases on the protocol version.
std::vector<MessageType> CallMessages() {
    // Identifies settles what a zero line or call reference means for matching. With UnlessZero a
    // reference of 0 names no call, as in On Hook; with Always 0 is a value like any other, as in
    // Off Hook. On Hook is also the entry here that sets followsCallEnd, which lets it stay with a
    // call whose closing Call State came first. Call Select Status carries the call reference
    // before the line, so the usual pair of fields cannot be copied into its layout, and its role
    // asks for the call reference alone.
    return {
        {
            .id = 0x0003,
            .className = "CSccpStationKeyPadButton",
            .name = "SCCP->Station Key Pad Button",
            .direction = Direction::Either,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {
                U32("Key Pad Button").Named(ValueTable::KeyPadButton),
                Since401({LineInstance(), CallReference()}),
            },
        },
        {
            .id = 0x0004,
            .className = "CSccpStationEnblocCall",
            .name = "SCCP->Station Enbloc Call",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::LineInstance>,
            .event = EventId::EnblocCall,
            .line = Identifies::UnlessZero,
            .layout = {
                Text("Called Party Number", 24).Into(Field::CalledNumber),
                Since401({LineInstance()}),
            },
        },
        {
            .id = 0x0005,
            .className = "CSccpStationStimulus",
            .name = "SCCP->Station Stimulus",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::CallReference>,
            .event = EventId::Stimulus,
            .callReference = Identifies::UnlessZero,
            .layout = {
                U32("Device Stimulus")
                    .Named(ValueTable::Stimulus303, ValueTable::Stimulus401)
                    .Into(Field::Stimulus),
                U32("Stimulus Instance"),
                Since401({CallReference()}),
            },
        },
        {
            .id = 0x0006,
            .className = "CSccpStationOffHook",
            .name = "SCCP->Station Off Hook",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .event = EventId::OffHook,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {
                Since401({LineInstance(), CallReference()}),
            },
        },
        {
            .id = 0x0007,
            .className = "CSccpStationOnHook",
            .name = "SCCP->Station On Hook",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .event = EventId::OnHook,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .followsCallEnd = Always,
            .layout = {
                Since401({LineInstance(), CallReference()}),
            },
        },
        {
            .id = 0x0008,
            .className = "CSccpStationHookFlash",
            .name = "SCCP->Station Hook Flash",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {
                Since401({LineInstance(), CallReference()}),
            },
        },
        {
            .id = 0x0024,
            .className = "CSccpStationOffHookWithCallingPartyNumber",
            .name = "SCCP->Station Off Hook With Calling Party Number",
            .direction = Direction::FromStation,
            .role = CallWithSince401<Slot::LineInstance>,
            .event = EventId::OffHook,
            .line = Identifies::UnlessZero,
            .layout = {
                Text("Calling Party Number", 24).Into(Field::CallingNumber),
                Since401({
                    Text("Calling Party Number Voice Mail Box", 24),
                    LineInstance(),
                }),
            },
        },
        {
            .id = 0x0026,
            .className = "CSccpStationSoftKeyEvent",
            .name = "SCCP->Station Soft Key Event",
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .layout = {U32("Soft Key Event"), LineInstance(), CallReference()},
        },
        {
            .id = 0x008F,
            .className = "CSccpStationCallInfo",
            .name = "SCCP->Station Call Info",
            .direction = Direction::ToStation,
            .role = CallInfoRole,
            .event = EventId::CallInfo,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .isCallInfoReport = IsCallInfoReport,
            .reportsParties = true,
            .layout = {
                Text("Calling Party Name", 40).Into(Field::CallingName),
                Text("Calling Party", 24).Into(Field::CallingNumber),
                Text("Called Party Name", 40).Into(Field::CalledName),
                Text("Called Party", 24).Into(Field::CalledNumber),
                LineInstance(),
                CallReference(),
                U32("Call Type").Named(ValueTable::CallType).Into(Slot::CallType),
                Text("Original Called Party Name", 40),
                Text("Original Called Party", 24),
                Since401({
                    Text("Last Redirecting Party Name", 40),
                    Text("Last Redirecting Party", 24),
                    U32("Original Called Party Redirect Reason"),
                    U32("Last Redirecting Reason"),
                    Text("Calling Party Voice Mail Box", 24),
                    Text("Called Party Voice Mail Box", 24),
                    Text("Original Called Party Voice Mail Box", 24),
                    Text("Last Redirecting Voice Mail Box", 24),
                    U32("Call Instance"),
                    U32("Call Security Status Type").Named(ValueTable::CallSecurity),
                    U32("Restrict Information Type").Named(ValueTable::RestrictInformation),
                }),
            },
        },
        {
            .id = 0x0111,
            .className = "CSccpStationCallState",
            .name = "SCCP->Station Call State",
            .direction = Direction::ToStation,
            .role = CallWithNonZero<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::UnlessZero,
            .line = Identifies::UnlessZero,
            .opensExchange = OpensCall,
            .closesExchange = ClosesCall,
            .isCallStateReport = NamesLineAndCall,
            .layout = {
                U32("Call State")
                    .Named(ValueTable::CallState303, ValueTable::CallState401)
                    .Into(Field::CallState),
                LineInstance(),
                CallReference(),
                Since401({
                    U32("Privacy"),
                    Group("Precedence", 8, {
                        U32("Precedence Level"),
                        U32("Precedence Value"),
                    }),
                }),
            },
        },
        {
            .id = 0x0119,
            .className = "CSccpStationBackSpaceRequest",
            .name = "SCCP->Station BackSpace Request",
            .direction = Direction::ToStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {LineInstance(), CallReference()},
        },
        {
            .id = 0x011D,
            .className = "CSccpStationDialedNumber",
            .name = "SCCP->Station Dialed Number",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = CallWith<Slot::LineInstance, Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            // Newer versions widen the number by a byte, which moves the line and the call reference off
            // the catalogue's places.
            .layout = {InNewerVersions({Text("Dialed Number", kNewerDialedNumberWidth),
                                        Skip(kNewerDialedNumberRest)}),
                       Text("Dialed Number", 24), LineInstance(), CallReference()},
        },
        {
            .id = 0x0130,
            .className = "CSccpStationCallSelectStatus",
            .name = "SCCP->Station Call Select Status",
            .versions = Versions::Only401,
            .direction = Direction::ToStation,
            .role = CallWith<Slot::CallReference>,
            .callReference = Identifies::Always,
            .line = Identifies::Always,
            .layout = {U32("Call Select Status"), CallReference(), LineInstance()},
        },
    };
}

}  // namespace tamsor::sccp
