#pragma once

#include "libs/decode/h323/syntax/h245_channels.h"

// H.245: control of conferences and of multilink connections.
namespace tamsor::decode::h245 {

inline constexpr Choice kSessionDataType{kPlainMedia, kExtensions};
inline constexpr Sequence kCommunicationModeEntry{
    kNonStandardList,
    Field("sessionID", kNonZero8),
    Optional("associatedSessionID", kNonZero8),
    Optional("terminalLabel", kTerminalLabel),
    Field("sessionDescription", Unicode(1, 128)),
    Field("dataType", kSessionDataType),
    kMediaAddresses,
    kExtensions,
    Field("redundancyEncoding", kRedundancyEncoding),
    Field("sessionDependency", kNonZero8),
    Field("destination", kTerminalLabel),
};
inline constexpr auto kCommunicationModeTable =
    Field("communicationModeTable", ListOf(kCommunicationModeEntry, 1, 256));
inline constexpr Sequence kCommunicationModeCommand{kCommunicationModeTable, kExtensions};
inline constexpr Choice kCommunicationModeResponse{kCommunicationModeTable, kExtensions};

inline constexpr Sequence kCertificateCriterion{Field("field", kOid), Field("value", Octets(1, 65535)),
                                                kExtensions};
inline constexpr Sequence kCertificateRequest{
    Optional("terminalLabel", kTerminalLabel),
    Optional("certSelectionCriteria", ListOf(kCertificateCriterion, 1, 16)),
    Optional("sRandom", kNonZero32),
    kExtensions,
};
inline constexpr Choice kRemoteMcRequest{Names("masterActivate", "slaveActivate", "deActivate"), kExtensions};
inline constexpr Choice kConferenceRequest{
    Names("terminalListRequest", "makeMeChair", "cancelMakeMeChair"),
    Each(kTerminalLabel, "dropTerminal", "requestTerminalID"),
    Names("enterH243Password", "enterH243TerminalID", "enterH243ConferenceID"),
    kExtensions,
    Names("enterExtensionAddress", "requestChairTokenOwner"),
    Field("requestTerminalCertificate", kCertificateRequest),
    Field("broadcastMyLogicalChannel", kChannelNumber),
    Each(kTerminalLabel, "makeTerminalBroadcaster", "sendThisSource"),
    Names("requestAllTerminalIDs"),
    Field("remoteMCRequest", kRemoteMcRequest),
};

inline constexpr auto kTerminal = Field("terminalLabel", kTerminalLabel);
inline constexpr Sequence kTerminalInformation{kTerminal, Field("terminalID", TextOctets(1, 128)),
                                               kExtensions};
inline constexpr Sequence kConferenceIdResponse{kTerminal, Field("conferenceID", Octets(1, 32)), kExtensions};
inline constexpr Sequence kPasswordResponse{kTerminal, Field("password", Octets(1, 32)), kExtensions};
inline constexpr Choice kChairResponse{Names("grantedChairToken", "deniedChairToken"), kExtensions};
inline constexpr Sequence kExtensionAddressResponse{Field("extensionAddress", TextOctets(1, 128)),
                                                    kExtensions};
inline constexpr Sequence kCertificateResponse{Optional("terminalLabel", kTerminalLabel),
                                               Optional("certificateResponse", Octets(1, 65535)),
                                               kExtensions};
inline constexpr Choice kBroadcastResponse{
    Names("grantedBroadcastMyLogicalChannel", "deniedBroadcastMyLogicalChannel"), kExtensions};
inline constexpr Choice kBroadcasterResponse{
    Names("grantedMakeTerminalBroadcaster", "deniedMakeTerminalBroadcaster"), kExtensions};
inline constexpr Choice kSourceResponse{Names("grantedSendThisSource", "deniedSendThisSource"), kExtensions};
inline constexpr Sequence kAllTerminalsResponse{Field("terminalInformation", ListOf(kTerminalInformation)),
                                                kExtensions};
inline constexpr Choice kRemoteMcRejection{Names("unspecified", "functionNotSupported"), kExtensions};
inline constexpr Choice kRemoteMcResponse{Names("accept"), Field("reject", kRemoteMcRejection), kExtensions};
inline constexpr Choice kConferenceResponse{
    Each(kTerminalInformation, "mCTerminalIDResponse", "terminalIDResponse"),
    Field("conferenceIDResponse", kConferenceIdResponse),
    Field("passwordResponse", kPasswordResponse),
    Field("terminalListResponse", ListOf(kTerminalLabel, 1, 256)),
    Names("videoCommandReject", "terminalDropReject"),
    Field("makeMeChairResponse", kChairResponse),
    kExtensions,
    Field("extensionAddressResponse", kExtensionAddressResponse),
    Field("chairTokenOwnerResponse", kTerminalInformation),
    Field("terminalCertificateResponse", kCertificateResponse),
    Field("broadcastMyLogicalChannelResponse", kBroadcastResponse),
    Field("makeTerminalBroadcasterResponse", kBroadcasterResponse),
    Field("sendThisSourceResponse", kSourceResponse),
    Field("requestAllTerminalIDsResponse", kAllTerminalsResponse),
    Field("remoteMCResponse", kRemoteMcResponse),
};

inline constexpr Sequence kSubstituteConferenceId{Field("conferenceIdentifier", FixedOctets(16)),
                                                  kExtensions};
inline constexpr Choice kConferenceCommand{
    Each(kChannelNumber, "broadcastMyLogicalChannel", "cancelBroadcastMyLogicalChannel"),
    Field("makeTerminalBroadcaster", kTerminalLabel),
    Names("cancelMakeTerminalBroadcaster"),
    Field("sendThisSource", kTerminalLabel),
    Names("cancelSendThisSource", "dropConference"),
    kExtensions,
    Field("substituteConferenceIDCommand", kSubstituteConferenceId),
};

inline constexpr Sequence kSubPictureTerminal{Field("terminalNumber", Integer(0, 192)),
                                              Field("subPictureNumber", kUint8), kExtensions,
                                              Field("mcuNumber", Integer(0, 192))};
inline constexpr Sequence kVideoComposition{Field("compositionNumber", kUint8), kExtensions};
inline constexpr Choice kConferenceIndication{
    Field("sbeNumber", Integer(0, 9)),
    Each(kTerminalLabel, "terminalNumberAssign", "terminalJoinedConference", "terminalLeftConference"),
    Names("seenByAtLeastOneOther", "cancelSeenByAtLeastOneOther", "seenByAll", "cancelSeenByAll"),
    Field("terminalYouAreSeeing", kTerminalLabel),
    Names("requestForFloor"),
    kExtensions,
    Names("withdrawChairToken"),
    Field("floorRequested", kTerminalLabel),
    Field("terminalYouAreSeeingInSubPictureNumber", kSubPictureTerminal),
    Field("videoIndicateCompose", kVideoComposition),
    Names("masterMCU", "cancelMasterMCU"),
};

inline constexpr auto kNonStandardFunction = Field("nonStandard", kNonStandardMessage);
inline constexpr Choice kDialingNetworkType{kNonStandardFunction, Names("n-isdn", "gstn"), kExtensions,
                                            Names("mobile")};
inline constexpr Sequence kDialingNumber{
    Field("networkAddress", Digits(kNumericAlphabet, 0, 40)),
    Optional("subAddress", Ascii(1, 40)),
    Field("networkType", ListOf(kDialingNetworkType, 1, 255)),
    kExtensions,
};
inline constexpr Choice kDialingInformation{kNonStandardFunction,
                                            Field("differential", ListOf(kDialingNumber, 1, 65535)),
                                            Field("infoNotAvailable", kNonZero16), kExtensions};
inline constexpr Sequence kConnectionIdentifier{Each(kUint32, "channelTag", "sequenceNumber"), kExtensions};
inline constexpr Sequence kConnection{Field("connectionIdentifier", kConnectionIdentifier), kExtensions};

inline constexpr Sequence kCallInformationRequest{Field("maxNumberOfAdditionalConnections", kNonZero16),
                                                  kExtensions};
inline constexpr Sequence kAddConnectionRequest{
    kSequenceNumber, Field("dialingInformation", kDialingInformation), kExtensions};
inline constexpr Choice kIntervalRequestType{Names("currentIntervalInformation"),
                                             Field("requestedInterval", kUint16), kExtensions};
inline constexpr Sequence kHeaderIntervalRequest{Field("requestType", kIntervalRequestType), kExtensions};
inline constexpr Choice kMultilinkRequest{
    kNonStandardFunction,
    Field("callInformation", kCallInformationRequest),
    Field("addConnection", kAddConnectionRequest),
    Field("removeConnection", kConnection),
    Field("maximumHeaderInterval", kHeaderIntervalRequest),
    kExtensions,
};

inline constexpr Sequence kCallInformationResponse{Field("dialingInformation", kDialingInformation),
                                                   Field("callAssociationNumber", kUint32), kExtensions};
inline constexpr Choice kAddConnectionRejection{Names("connectionsNotAvailable", "userRejected"),
                                                kExtensions};
inline constexpr Choice kAddConnectionResult{Names("accepted"), Field("rejected", kAddConnectionRejection),
                                             kExtensions};
inline constexpr Sequence kAddConnectionResponse{kSequenceNumber, Field("responseCode", kAddConnectionResult),
                                                 kExtensions};
inline constexpr Sequence kHeaderIntervalResponse{Field("currentInterval", kUint16), kExtensions};
inline constexpr Choice kMultilinkResponse{
    kNonStandardFunction,
    Field("callInformation", kCallInformationResponse),
    Field("addConnection", kAddConnectionResponse),
    Field("removeConnection", kConnection),
    Field("maximumHeaderInterval", kHeaderIntervalResponse),
    kExtensions,
};
inline constexpr Choice kMultilinkIndication{kNonStandardFunction, Field("crcDesired", kEmpty),
                                             Field("excessiveError", kConnection), kExtensions};

inline constexpr auto kMobileSamples = Each(kNonZero8, "sampleSize", "samplesPerFrame");
inline constexpr Choice kMobileStatus{Names("synchronized", "reconfiguration"), kExtensions};
inline constexpr Sequence kMobileMultilinkCommand{kMobileSamples, Field("status", kMobileStatus),
                                                  kExtensions};
inline constexpr Sequence kMobileMultilinkIndication{kMobileSamples, kExtensions};

}  // namespace tamsor::decode::h245
