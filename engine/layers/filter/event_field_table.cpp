/*
 * Holds one constant table of filter conditions, grouped by protocol, and answers questions about
 * it: the whole list, the row of an id, or the row of a protocol and display name. Two small
 * helpers, Presence and Value, build the rows and fix whether a condition takes a value. Beside
 * the table stand three lists of names for protocols, operators and trigger actions, which are
 * read by using the enum value as an index. Everything is built at compile time and never changes,
 * so pointers and views handed out stay valid for the whole run and need no lock.
 */
#include "engine/layers/filter/event_field_table.h"

#include <algorithm>

namespace tamsor {
namespace {

using Group = FilterProtocolId;
using Id = FilterCriterionId;

// Makes a row for a condition that a packet either meets or not, such as "Invite". NotApplicable
// as its operator makes HasValue() false. The row still carries a default text: "1" unless the row
// names another, as "IP Packets" does with "1000" and "SIP Packets" with a single space. Code that
// needs to know whether a value is wanted must therefore ask HasValue() and not test the text for
// being empty.
constexpr EventField Presence(Group protocol, Id id, std::string_view name, std::string_view text = "1") {
    return {protocol, id, name, EventOperator::NotApplicable, text};
}

// Makes a row for a condition that is compared with a value, such as "Call Id"; EqualTo as its
// operator makes HasValue() true. The default text is one space, not an empty string, so a test
// with empty() does not find the rows that have no real default. Some rows give a sample in the
// expected form instead, such as "00-00-00-00-00-00" for a MAC address.
constexpr EventField Value(Group protocol, Id id, std::string_view name, std::string_view text = " ") {
    return {protocol, id, name, EventOperator::EqualTo, text};
}

// Rows of one protocol stand together, and a group may cover several related protocols: the Ss7
// group holds the ISUP and TUP rows, H323 holds H.225, H.245 and RAS, Rtp holds RTCP, and T38
// holds the T.30 signals. A display name is not unique across the table: "Setup" stands in the
// Isdn, Qsig and H323 groups, and "Source Port" in both Udp and Tcp. The name is also a search key
// for FindEventField, so rewording one makes a lookup by the old name come back null. A new row
// needs its own id, since a search by id stops at the first match.
constexpr EventField kEventFields[] = {
    Presence(Group::Ip, Id::IpPackets, "IP Packets", "1000"),
    Value(Group::Ip, Id::IpSourceAddress, "Source Address", "00.00.00.00"),
    Value(Group::Ip, Id::IpDestinationAddress, "Destination Address", "00.00.00.00"),
    Value(Group::Ip, Id::MacSourceAddress, "MAC Source Address", "00-00-00-00-00-00"),
    Value(Group::Ip, Id::MacDestinationAddress, "MAC Dst Address", "00-00-00-00-00-00"),
    Value(Group::Ip, Id::TextSearch, "Text Search"),

    Presence(Group::Udp, Id::UdpPackets, "UDP Packets", "1000"),
    Value(Group::Udp, Id::UdpSourcePort, "Source Port"),
    Value(Group::Udp, Id::UdpDestinationPort, "Destination Port"),

    Presence(Group::Tcp, Id::TcpPackets, "TCP Packets", "1000"),
    Value(Group::Tcp, Id::TcpSourcePort, "Source Port"),
    Value(Group::Tcp, Id::TcpDestinationPort, "Destination Port"),

    Presence(Group::Sip, Id::SipPackets, "SIP Packets", " "),
    Presence(Group::Sip, Id::SipT, "SIP-T", " "),
    Value(Group::Sip, Id::SipFrom, "From"),
    Value(Group::Sip, Id::SipTo, "To"),
    Value(Group::Sip, Id::SipCallId, "Call Id"),
    Value(Group::Sip, Id::SipRequestUri, "Request URI"),
    Value(Group::Sip, Id::SipSequenceNumber, "Sequence Number"),
    Presence(Group::Sip, Id::SipError, "Error"),
    Value(Group::Sip, Id::SipResponseCode, "Response Code"),
    Presence(Group::Sip, Id::SipInvite, "Invite"),
    Presence(Group::Sip, Id::SipAck, "Ack"),
    Presence(Group::Sip, Id::SipBye, "Bye"),
    Presence(Group::Sip, Id::SipRegister, "Register"),
    Presence(Group::Sip, Id::SipOptions, "Options"),
    Presence(Group::Sip, Id::SipCancel, "Cancel"),
    Presence(Group::Sip, Id::SipSubscribe, "Subscribe"),
    Presence(Group::Sip, Id::SipNotify, "Notify"),
    Presence(Group::Sip, Id::SipPrack, "Prack"),
    Presence(Group::Sip, Id::SipRefer, "Refer"),
    Presence(Group::Sip, Id::SipUpdate, "Update"),
    Presence(Group::Sip, Id::SipInquire, "Inquire"),
    Presence(Group::Sip, Id::Sip1xx, "1xx"),
    Presence(Group::Sip, Id::Sip2xx, "2xx"),
    Presence(Group::Sip, Id::Sip3xx, "3xx"),
    Presence(Group::Sip, Id::Sip4xx, "4xx"),
    Presence(Group::Sip, Id::Sip5xx, "5xx"),
    Presence(Group::Sip, Id::Sip6xx, "6xx"),
    Value(Group::Sip, Id::SipMediaEndpoint, "Media Endpoint (IP:Port)"),
    Value(Group::Sip, Id::SipSdpIpAddress, "SDP IP Address"),
    Value(Group::Sip, Id::SipSdpPortNumber, "SDP Port Number"),

    Presence(Group::Megaco, Id::MegacoPackets, "Megaco Packets", " "),
    Value(Group::Megaco, Id::MegacoTransactionId, "Transaction Id", "1"),
    Value(Group::Megaco, Id::MegacoTerminationId, "Termination Id", "1"),
    Value(Group::Megaco, Id::MegacoContextId, "Context Id", "1"),
    Presence(Group::Megaco, Id::MegacoError, "Error", " "),
    Value(Group::Megaco, Id::MegacoErrorCode, "Error Code", "400"),
    Presence(Group::Megaco, Id::MegacoServiceChange, "Service Change"),
    Presence(Group::Megaco, Id::MegacoAdd, "Add"),
    Presence(Group::Megaco, Id::MegacoSubtract, "Subtract"),
    Presence(Group::Megaco, Id::MegacoModify, "Modify"),
    Presence(Group::Megaco, Id::MegacoMove, "Move"),
    Presence(Group::Megaco, Id::MegacoAudit, "Audit"),
    Presence(Group::Megaco, Id::MegacoNotify, "Notify"),
    Presence(Group::Megaco, Id::MegacoResponse, "Response"),
    Value(Group::Megaco, Id::MegacoMediaEndpoint, "Media Endpoint (IP:Port)"),
    Value(Group::Megaco, Id::MegacoSdpIpAddress, "SDP IP Address"),
    Value(Group::Megaco, Id::MegacoSdpPortNumber, "SDP Port Number"),

    Presence(Group::Mgcp, Id::MgcpPackets, "MGCP Packets", " "),
    Presence(Group::Mgcp, Id::MgcpEpcf, "EPCF"),
    Presence(Group::Mgcp, Id::MgcpCrcx, "CRCX"),
    Presence(Group::Mgcp, Id::MgcpMdcx, "MDCX"),
    Presence(Group::Mgcp, Id::MgcpDlcx, "DLCX"),
    Presence(Group::Mgcp, Id::MgcpRqnt, "RQNT"),
    Presence(Group::Mgcp, Id::MgcpNtfy, "NTFY"),
    Presence(Group::Mgcp, Id::MgcpAuep, "AUEP"),
    Presence(Group::Mgcp, Id::MgcpAucx, "AUCX"),
    Presence(Group::Mgcp, Id::MgcpRsip, "RSIP"),
    Value(Group::Mgcp, Id::MgcpResponseCode, "Response Code"),
    Presence(Group::Mgcp, Id::MgcpTransientError, "4XX Transient Error"),
    Presence(Group::Mgcp, Id::MgcpPermanentError, "5XX Permanent Error"),
    Value(Group::Mgcp, Id::MgcpCallId, "Call ID", "1"),
    Value(Group::Mgcp, Id::MgcpConnectionId, "Connection ID", "1"),
    Value(Group::Mgcp, Id::MgcpEndpointId, "End Point ID", "1"),
    Value(Group::Mgcp, Id::MgcpMediaEndpoint, "Media Endpoint (IP:Port)"),
    Value(Group::Mgcp, Id::MgcpSdpIpAddress, "SDP IP Address"),
    Value(Group::Mgcp, Id::MgcpSdpPortNumber, "SDP Port Number"),

    Presence(Group::Ss7, Id::Ss7Frames, "SS7 Frames"),
    Presence(Group::Ss7, Id::Ss7LssuFrames, "LSSU Frames"),
    Presence(Group::Ss7, Id::Ss7MsuFrames, "MSU Frames"),
    Presence(Group::Ss7, Id::Ss7SnmFrames, "SNM Frames"),
    Presence(Group::Ss7, Id::Ss7MtnsFrames, "MTNS Frames"),
    Presence(Group::Ss7, Id::IsupFrames, "SS7 ISUP Frames"),
    Presence(Group::Ss7, Id::TupFrames, "SS7 TUP Frames"),
    Value(Group::Ss7, Id::Ss7Opc, "SS7 OPC"),
    Value(Group::Ss7, Id::Ss7Dpc, "SS7 DPC"),
    Presence(Group::Ss7, Id::IsupIam, "ISUP IAM"),
    Presence(Group::Ss7, Id::IsupAnm, "ISUP ANM"),
    Presence(Group::Ss7, Id::IsupAcm, "ISUP ACM"),
    Presence(Group::Ss7, Id::IsupRel, "ISUP REL"),
    Presence(Group::Ss7, Id::IsupRlc, "ISUP RLC"),
    Presence(Group::Ss7, Id::IsupBla, "ISUP BLA"),
    Presence(Group::Ss7, Id::IsupBlo, "ISUP BLO"),
    Presence(Group::Ss7, Id::IsupCcr, "ISUP CCR"),
    Presence(Group::Ss7, Id::IsupCfn, "ISUP CFN"),
    Presence(Group::Ss7, Id::IsupCbg, "ISUP CBG"),
    Presence(Group::Ss7, Id::IsupCbga, "ISUP CBGA"),
    Presence(Group::Ss7, Id::IsupCgu, "ISUP CGU"),
    Presence(Group::Ss7, Id::IsupCgua, "ISUP CGUA"),
    Presence(Group::Ss7, Id::IsupCot, "ISUP COT"),
    Presence(Group::Ss7, Id::IsupCpg, "ISUP CPG"),
    Presence(Group::Ss7, Id::IsupCqm, "ISUP CQM"),
    Presence(Group::Ss7, Id::IsupCqr, "ISUP CQR"),
    Presence(Group::Ss7, Id::IsupFac, "ISUP FAC"),
    Presence(Group::Ss7, Id::IsupFot, "ISUP FOT"),
    Presence(Group::Ss7, Id::IsupGra, "ISUP GRA"),
    Presence(Group::Ss7, Id::IsupGrs, "ISUP GRS"),
    Presence(Group::Ss7, Id::IsupInf, "ISUP INF"),
    Presence(Group::Ss7, Id::IsupInr, "ISUP INR"),
    Presence(Group::Ss7, Id::IsupLpa, "ISUP LPA"),
    Presence(Group::Ss7, Id::IsupPam, "ISUP PAM"),
    Presence(Group::Ss7, Id::IsupRes, "ISUP RES"),
    Presence(Group::Ss7, Id::IsupRsc, "ISUP RSC"),
    Presence(Group::Ss7, Id::IsupSus, "ISUP SUS"),
    Presence(Group::Ss7, Id::IsupUbl, "ISUP UBL"),
    Presence(Group::Ss7, Id::IsupUba, "ISUP UBA"),
    Presence(Group::Ss7, Id::IsupUcic, "ISUP UCIC"),
    Value(Group::Ss7, Id::IsupCic, "ISUP CIC"),
    Value(Group::Ss7, Id::IsupCalledPartyNumber, "ISUP Called Party Number"),
    Value(Group::Ss7, Id::IsupCallingPartyNumber, "ISUP Calling Party Number"),
    Value(Group::Ss7, Id::IsupReleaseCause, "ISUP Release Cause"),
    Presence(Group::Ss7, Id::TupIam, "TUP IAM"),
    Presence(Group::Ss7, Id::TupAcm, "TUP ACM"),
    Presence(Group::Ss7, Id::TupAnu, "TUP ANU"),
    Presence(Group::Ss7, Id::TupClf, "TUP CLF"),
    Presence(Group::Ss7, Id::TupRlg, "TUP RLG"),
    Value(Group::Ss7, Id::TupCic, "TUP CIC"),
    Value(Group::Ss7, Id::TupAddressSignal, "TUP Address Signal"),

    Presence(Group::Isdn, Id::IsdnFrames, "ISDN Frames"),
    Presence(Group::Isdn, Id::IsdnRrFrames, "RR Frames"),
    Presence(Group::Isdn, Id::IsdnQ931Frames, "Q931 Frames"),
    Presence(Group::Isdn, Id::IsdnSetup, "Setup"),
    Presence(Group::Isdn, Id::IsdnCallProceeding, "Call Proceeding"),
    Presence(Group::Isdn, Id::IsdnAlerting, "Alerting"),
    Presence(Group::Isdn, Id::IsdnConnect, "Connect"),
    Presence(Group::Isdn, Id::IsdnConnectAck, "Connect Ack"),
    Presence(Group::Isdn, Id::IsdnDisconnect, "Disconnect"),
    Presence(Group::Isdn, Id::IsdnRelease, "Release"),
    Presence(Group::Isdn, Id::IsdnReleaseComplete, "Release Complete"),
    Presence(Group::Isdn, Id::IsdnProgress, "Progress"),
    Presence(Group::Isdn, Id::IsdnSetupAck, "Setup Ack"),
    Presence(Group::Isdn, Id::IsdnResume, "Resume"),
    Presence(Group::Isdn, Id::IsdnResumeAck, "Resume Ack"),
    Presence(Group::Isdn, Id::IsdnResumeReject, "Resume Reject"),
    Presence(Group::Isdn, Id::IsdnSuspend, "Suspend"),
    Presence(Group::Isdn, Id::IsdnSuspendAck, "Suspend Ack"),
    Presence(Group::Isdn, Id::IsdnSuspendReject, "Suspend Reject"),
    Presence(Group::Isdn, Id::IsdnInformation, "Information"),
    Presence(Group::Isdn, Id::IsdnNotify, "Notify"),
    Presence(Group::Isdn, Id::IsdnStatus, "Status"),
    Presence(Group::Isdn, Id::IsdnStatusEnquiry, "Status Enquiry"),
    Value(Group::Isdn, Id::IsdnCallReference, "Call Reference"),
    Value(Group::Isdn, Id::IsdnChannelNumber, "Channel Number"),
    Value(Group::Isdn, Id::IsdnReleaseCause, "Release Cause"),
    Value(Group::Isdn, Id::IsdnCalledPartyNumber, "Called Party Number"),
    Value(Group::Isdn, Id::IsdnCallingPartyNumber, "Calling Party Number"),
    Value(Group::Isdn, Id::IsdnCalledPartySubaddress, "Called Party Subaddress"),
    Value(Group::Isdn, Id::IsdnCallingPartySubaddress, "Calling Party Subaddress"),

    Presence(Group::Qsig, Id::QsigFrames, "QSIG Frames"),
    Presence(Group::Qsig, Id::QsigSetup, "Setup"),
    Presence(Group::Qsig, Id::QsigCallProceeding, "Call Proceeding"),
    Presence(Group::Qsig, Id::QsigAlerting, "Alerting"),
    Presence(Group::Qsig, Id::QsigConnect, "Connect"),
    Presence(Group::Qsig, Id::QsigConnectAck, "Connect Ack"),
    Presence(Group::Qsig, Id::QsigDisconnect, "Disconnect"),
    Presence(Group::Qsig, Id::QsigRelease, "Release"),
    Presence(Group::Qsig, Id::QsigReleaseComplete, "Release Complete"),
    Presence(Group::Qsig, Id::QsigRestart, "Restart"),
    Presence(Group::Qsig, Id::QsigRestartAck, "Restart Ack"),
    Presence(Group::Qsig, Id::QsigProgress, "Progress"),
    Presence(Group::Qsig, Id::QsigSetupAck, "Setup Ack"),
    Presence(Group::Qsig, Id::QsigInformation, "Information"),
    Presence(Group::Qsig, Id::QsigStatus, "Status"),
    Presence(Group::Qsig, Id::QsigStatusEnquiry, "Status Enquiry"),
    Value(Group::Qsig, Id::QsigCallReference, "Call Reference"),
    Value(Group::Qsig, Id::QsigChannelNumber, "Channel Number"),
    Value(Group::Qsig, Id::QsigReleaseCause, "Release Cause"),
    Value(Group::Qsig, Id::QsigCalledPartyNumber, "Called Party Number"),
    Value(Group::Qsig, Id::QsigCallingPartyNumber, "Calling Party Number"),
    Value(Group::Qsig, Id::QsigCalledPartySubaddress, "Called Party Subaddress"),
    Value(Group::Qsig, Id::QsigCallingPartySubaddress, "Calling Party Subaddress"),
    Value(Group::Qsig, Id::QsigConnectedNumber, "Connected Number"),
    Value(Group::Qsig, Id::QsigConnectedSubaddress, "Connected Subaddress"),

    Presence(Group::H323, Id::H323Packets, "H.323 Packets"),
    Presence(Group::H323, Id::H225Packets, "H.225 Signaling Packets"),
    Presence(Group::H323, Id::H245Packets, "H.245 Packets"),
    Presence(Group::H323, Id::RasPackets, "H.225-RAS Packets"),
    Value(Group::H323, Id::H323CallReference, "Call Reference"),
    Value(Group::H323, Id::H323CalledPartyNumber, "Called Party Number"),
    Value(Group::H323, Id::H323CallingPartyNumber, "Calling Party Number"),
    Value(Group::H323, Id::H323CallId, "Globally Unique Call ID"),
    Value(Group::H323, Id::H323CauseCode, "Cause Code"),
    Presence(Group::H323, Id::H323Setup, "Setup"),
    Presence(Group::H323, Id::H323CallProceeding, "Call Proceeding"),
    Presence(Group::H323, Id::H323Alerting, "Alerting"),
    Presence(Group::H323, Id::H323Connect, "Connect"),
    Presence(Group::H323, Id::H323ReleaseComplete, "Release Complete"),
    Presence(Group::H323, Id::H323Progress, "Progress"),
    Presence(Group::H323, Id::H323SetupAck, "Setup Ack"),
    Presence(Group::H323, Id::H323Resume, "Resume"),
    Presence(Group::H323, Id::H323ResumeAck, "Resume Ack"),
    Presence(Group::H323, Id::H323ResumeReject, "Resume Reject"),
    Presence(Group::H323, Id::H323Suspend, "Suspend"),
    Presence(Group::H323, Id::H323SuspendAck, "Suspend Ack"),
    Presence(Group::H323, Id::H323SuspendReject, "Suspend Reject"),
    Presence(Group::H323, Id::H323Information, "Information"),
    Presence(Group::H323, Id::H323Notify, "Notify"),
    Presence(Group::H323, Id::H323Status, "Status"),
    Presence(Group::H323, Id::H323StatusEnquiry, "Status Enquiry"),
    Value(Group::H323, Id::H323MediaEndpoint, "Media Endpoint (IP:Port)"),
    Value(Group::H323, Id::H323SdpIpAddress, "SDP IP Address"),
    Value(Group::H323, Id::H323SdpPortNumber, "SDP Port Number"),

    Presence(Group::Rtp, Id::RtpPackets, "RTP Packets"),
    Presence(Group::Rtp, Id::RtcpPackets, "RTCP Packets"),
    Value(Group::Rtp, Id::RtpPayloadType, "RTP Payload Type"),
    Presence(Group::Rtp, Id::Rfc2833Packets, "RFC 2833 Event Packets"),
    Value(Group::Rtp, Id::Rfc2833Event, "RFC 2833 Event"),
    Value(Group::Rtp, Id::RtpSequenceNumber, "Sequence Number"),
    Value(Group::Rtp, Id::RtpSsrc, "SSRC"),
    Value(Group::Rtp, Id::RtpTimestamp, "TimeStamp"),

    Presence(Group::T38, Id::T38Packets, "T.38 Packets"),
    Presence(Group::T38, Id::T38Indicator, "T.30 Indicator (Msg Type)"),
    Presence(Group::T38, Id::T38Data, "Data (Msg Type)"),
    Value(Group::T38, Id::T38UdptlSequenceNumber, "UDPTL Sequence Number"),
    Presence(Group::T38, Id::T38HdlcData, "hdlc-Data"),
    Presence(Group::T38, Id::T38HdlcFcsOk, "hdlc-fcs-OK"),
    Presence(Group::T38, Id::T38HdlcFcsBad, "hdlc-fcs-BAD"),
    Presence(Group::T38, Id::T38T4NonEcmData, "T4-non-ecm-data"),
    Presence(Group::T38, Id::T30Cng, "T.30 CNG"),
    Presence(Group::T38, Id::T30Ced, "T.30 CED"),
    Presence(Group::T38, Id::T30V21Preamble, "T.30 v21 Preamble"),
    Presence(Group::T38, Id::T30Training, "T.30 Training"),
    Presence(Group::T38, Id::T30Signal, "T.30 Signal"),
    Presence(Group::T38, Id::T30Dis, "Digital Identification Signal(DIS)"),
    Presence(Group::T38, Id::T30Csi, "Called Subscriber Identification(CSI)"),
    Presence(Group::T38, Id::T30Dcs, "Digital Command Signal(DCS)"),
    Presence(Group::T38, Id::T30Tsi, "Transmitting Subscriber Identification(TSI)"),
    Presence(Group::T38, Id::T30Cfr, "Confirmation to Receive(CFR)"),
    Presence(Group::T38, Id::T30Eop, "End of Procedure(EOP)"),
    Presence(Group::T38, Id::T30Mcf, "Message Confirmation(MCF)"),
    Presence(Group::T38, Id::T30Dcn, "Disconnect(DCN)"),
    Presence(Group::T38, Id::T30Fcd, "Facsimile coded data(FCD)"),
    Presence(Group::T38, Id::T38Malformed, "Malformed T.38 Message"),

    Value(Group::Corvomux, Id::CorvomuxContextId, "Context ID"),
};
// Adding or dropping a row breaks the build until this number is changed too, so a row can't get
// lost unnoticed in an edit. It counts rows and nothing more: two rows with the same id, or a row
// under the wrong group, still compile.
static_assert(std::size(kEventFields) == 245);

// Indexed by the value of FilterProtocolId, so the order here must follow that enum and a new
// protocol needs its name at the matching place. With the names as they stand, value 0 gives "IP",
// 8 gives "SS7" and 13 gives "n/a". The order of the groups in kEventFields is no guide: there SS7
// comes before ISDN and QSIG, here it comes after them.
constexpr std::string_view kProtocolNames[] = {"IP",   "UDP", "TCP",   "SIP", "MEGACO",   "MGCP",     "ISDN",
                                               "QSIG", "SS7", "H.323", "RTP", "T.38 Fax", "Corvomux", "n/a"};
// Indexed by the value of EventOperator: 0 gives "n/a" and 1 gives "Equal To". Swapping the two
// would label each operator with the other's name, and nothing at compile time would tell.
constexpr std::string_view kOperatorNames[] = {"n/a", "Equal To"};
// Indexed by the value of TriggerAction, from 0 for "No Action" to 3 for "Message Box". An action
// added to the enum without a name here is shown as an empty text.
constexpr std::string_view kActionNames[] = {"No Action", "Email", "Beep", "Message Box"};

// Shared by the three name getters, each of which passes its own list; the array turns into a span
// that knows its length, so the bounds check follows the list when it grows. The enum type is a
// template parameter so that each getter can pass its value without a cast.
template <class Enum>
std::string_view NameOf(std::span<const std::string_view> names, Enum value) {
    // The cast to an unsigned type lets one comparison cover both ends: a negative value turns
    // into a huge index and fails the check below just as one past the end does.
    const auto index = static_cast<std::size_t>(value);
    // With the four action names, value 3 gives "Message Box" and value 4 an empty view. The
    // data() of that empty view is null, so a caller that needs a C string must copy it into a
    // std::string first.
    return index < names.size() ? names[index] : std::string_view();
}

// Walks the table from the top and gives the first row that matches, so where several rows fit,
// the order of the table decides. The cost is one pass over up to 245 rows for each call; code
// that looks up a row for every packet would do better to keep the pointer, which stays valid.
template <class Predicate>
const EventField* FindField(Predicate matches) {
    const EventField* found = std::find_if(std::begin(kEventFields), std::end(kEventFields), matches);
    // The end of the array is a valid pointer but not a row, so it is turned into null here;
    // callers then need to test for null alone and need not know where the table ends.
    return found != std::end(kEventFields) ? found : nullptr;
}

}  // namespace

// Gives a view of the table itself, not a copy. The rows that FindEventField points to lie in the
// same array, so subtracting the span's data() from such a pointer gives the row's position, for
// instance to select it in a list: the row for IpSourceAddress is at position 1.
std::span<const EventField> EventFieldTable() {
    return kEventFields;
}

// The id alone is enough, as it names the condition across all protocols: IsdnSetup and QsigSetup
// are two ids though both rows read "Setup". This is the lookup to use where the id is at hand,
// because it does not depend on the wording of the display name.
const EventField* FindEventField(FilterCriterionId id) {
    return FindField([id](const EventField& field) { return field.id == id; });
}

// The protocol is needed to tell equal names apart: "Source Port" with Udp gives UdpSourcePort,
// and with Tcp gives TcpSourcePort. The name must match exactly, with case and spaces: Sip has
// "Call Id" but Mgcp has "Call ID", and Megaco has "Context Id" but Corvomux "Context ID". A name
// from another group gives null, even if the table has it elsewhere.
const EventField* FindEventField(FilterProtocolId protocol, std::string_view name) {
    // Capturing by reference is fine here, since the search ends before this function returns. The
    // names are compared by their characters, so `name` may point to text of the caller's own.
    return FindField(
        [&](const EventField& field) { return field.protocol == protocol && field.name == name; });
}

// The names are those for display and differ in places from the enumerators, such as "T.38 Fax"
// for T38 and "H.323" for H323, so they can't be derived from the code's own spelling.
std::string_view GetFilterProtocolName(FilterProtocolId protocol) {
    return NameOf(kProtocolNames, protocol);
}

// Fits the defaultOperator of a row: one made by Value reads "Equal To", and one made by Presence
// reads "n/a".
std::string_view GetOperatorName(EventOperator eventOperator) {
    return NameOf(kOperatorNames, eventOperator);
}

// Value 0 gives "No Action", which is a name like the others; an empty result means instead that
// the value lies outside the list.
std::string_view GetTriggerActionName(TriggerAction action) {
    return NameOf(kActionNames, action);
}

}  // namespace tamsor
