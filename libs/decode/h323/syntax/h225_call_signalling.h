/*
 * Describes the user-user element from the outside in, read from the bottom up: kUserInformation
 * holds kUserUserPdu, whose kMessageBody chooses the sequence for one message type. Members that
 * several messages share are defined once near the top and placed in each sequence where its
 * encoding has them. Their order and their side of the kExtensions marker differ from message to
 * message, so neither may be evened out. The H.225 parser finds members by the names given here.
 */
#pragma once

#include "libs/decode/h323/syntax/h225_common.h"
#include "libs/decode/h323/syntax/h245_messages.h"

// H.225.0 call signalling: the content of the user-user element of a Q.931 message.
namespace tamsor::decode::h225 {

inline constexpr Type kFastStartItem = Containing(h245::kOpenLogicalChannel);
inline constexpr Type kTunnelledH245 = Containing(h245::kMessage);

// Names gives alternatives without content, so none and default consist of their position alone.
inline constexpr Choice kSecurityServiceMode{Field("nonStandard", kNonStandardParameter),
                                             Names("none", "default"), kExtensions};
// The Recommendation spells "authenticaton" so.
inline constexpr Sequence kSecurityCapabilities{
    Optional("nonStandard", kNonStandardParameter),
    Each(kSecurityServiceMode, "encryption", "authenticaton", "integrity"), kExtensions};
inline constexpr Choice kH245Security{Field("nonStandard", kNonStandardParameter), Names("noSecurity"),
                                      Each(kSecurityCapabilities, "tls", "ipsec"), kExtensions};

// This and the next entries are members shared by several messages. Optional matters for those
// placed before kExtensions, where it adds a presence bit at the front. Behind the marker the
// encoding says of every addition whether it is there, and Field serves as well.
inline constexpr auto kH245Address = Optional("h245Address", kTransportAddress);
inline constexpr auto kH245SecurityMode = Optional("h245SecurityMode", kH245Security);
inline constexpr auto kDestinationInfo = Field("destinationInfo", kEndpointType);
inline constexpr auto kFastStart = Optional("fastStart", ListOf(kFastStartItem));
inline constexpr auto kFastConnectRefused = Names("fastConnectRefused");
// Stands for two members, so it takes two places among a message's additions.
inline constexpr auto kConnectionReuse = Booleans("multipleCalls", "maintainConnection");
inline constexpr auto kDisplayName = Field("displayName", ListOf(kLocalizedName));
// Joined members count one by one, as if they were listed in the message itself. Their order here
// is thus part of the encoding of the messages that use them.
inline constexpr auto kAnswerToSetup = Join(kCallIdentifier, kH245SecurityMode, kTokens, kFastStart);

// The three goals before the marker are 0 to 2 in two bits. The two behind it start again at 0.
inline constexpr Choice kConferenceGoal{
    Names("create", "join", "invite"), kExtensions,
    Names("capability-negotiation", "callIndependentSupplementaryService")};
inline constexpr Choice kScnConnectionType{
    Names("unknown", "bChannel", "hybrid2x64", "hybrid384", "hybrid1536", "hybrid1920", "multirate"),
    kExtensions};
inline constexpr Choice kScnAggregation{
    Names("auto", "none", "h221", "bonded-mode1", "bonded-mode2", "bonded-mode3"), kExtensions};
inline constexpr Sequence kConnectionParameters{
    Field("connectionType", kScnConnectionType),
    Field("numberOfScnConnections", kUint16),
    Field("connectionAggregation", kScnAggregation),
    kExtensions,
};
// The first part, up to kExtensions, is read in full from any Setup. The additions behind it are
// known by position alone, so a sender of an older version just stops earlier, and new ones may be
// added only at the end. sourceAddress and destinationAddress are what the parser falls back on
// for the numbers, and parallelH245Control is found in this message alone.
inline constexpr Sequence kSetup{
    kProtocolIdentifier,
    kH245Address,
    Optional("sourceAddress", kAliases),
    Field("sourceInfo", kEndpointType),
    Optional("destinationAddress", kAliases),
    Optional("destCallSignalAddress", kTransportAddress),
    Optional("destExtraCallInfo", kAliases),
    Optional("destExtraCRV", ListOf(kUint16)),
    Booleans("activeMC"),
    kConferenceId,
    Field("conferenceGoal", kConferenceGoal),
    kCallServices,
    Field("callType", kCallType),
    kExtensions,
    Field("sourceCallSignalAddress", kTransportAddress),
    Field("remoteExtensionAddress", kAlias),
    kCallIdentifier,
    Field("h245SecurityCapability", ListOf(kH245Security)),
    kTokens,
    kFastStart,
    Booleans("mediaWaitForConnect", "canOverlapSend"),
    Field("endpointIdentifier", kIdentifier),
    kConnectionReuse,
    Field("connectionParameters", kConnectionParameters),
    kLanguage,
    kPresentation,
    kServiceControl,
    Names("symmetricOperationRequired"),
    kCapacity,
    kCircuitInfo,
    Field("desiredProtocols", kProtocols),
    kFeatureLists,
    Field("parallelH245Control", ListOf(kTunnelledH245)),
    Field("additionalSourceAddresses", ListOf(kExtendedAlias)),
    Field("hopCount", Integer(1, 31)),
    kDisplayName,
};

// The answers to Setup come next. Here kAnswerToSetup lies behind the marker, so the call
// identifier and fast start are additions and may be absent.
inline constexpr Sequence kCallProceeding{kProtocolIdentifier, kDestinationInfo, kH245Address,
                                          kExtensions,         kAnswerToSetup,   kConnectionReuse,
                                          kFastConnectRefused, kFeatureSet};

inline constexpr Sequence kAlerting{kProtocolIdentifier,
                                    kDestinationInfo,
                                    kH245Address,
                                    kExtensions,
                                    kAnswerToSetup,
                                    kConnectionReuse,
                                    Field("alertingAddress", kAliases),
                                    kPresentation,
                                    kFastConnectRefused,
                                    kServiceControl,
                                    kCapacity,
                                    kFeatureSet,
                                    kDisplayName};

// h245Address comes before destinationInfo here, the other way round than in Call Proceeding,
// Alerting and Progress. Changing them to match would make the decoder misread each Connect.
inline constexpr Sequence kConnect{
    kProtocolIdentifier, kH245Address,        kDestinationInfo,
    kConferenceId,       kExtensions,         kAnswerToSetup,
    kConnectionReuse,    kLanguage,           Field("connectedAddress", kAliases),
    kPresentation,       kFastConnectRefused, kServiceControl,
    kCapacity,           kFeatureSet,         kDisplayName};

// Unlike in the other answers, kAnswerToSetup comes before the marker, so its members belong to
// the first part and its optional ones have presence bits at the front.
inline constexpr Sequence kProgress{kProtocolIdentifier, kDestinationInfo, kH245Address,       kAnswerToSetup,
                                    kExtensions,         kConnectionReuse, kFastConnectRefused};

// Only the protocol identifier comes before the marker; the rest are additions.
inline constexpr Sequence kInformation{kProtocolIdentifier, kExtensions,         kCallIdentifier, kTokens,
                                       kFastStart,          kFastConnectRefused, kCircuitInfo};

// reason is the one member with a presence bit at the front. destinationInfo, which the answers
// have in their first part, is an addition here.
inline constexpr Sequence kReleaseComplete{kProtocolIdentifier,
                                           Optional("reason", kReleaseCompleteReason),
                                           kExtensions,
                                           kCallIdentifier,
                                           kTokens,
                                           Field("busyAddress", kAliases),
                                           kPresentation,
                                           kCapacity,
                                           kServiceControl,
                                           kFeatureSet,
                                           kDestinationInfo,
                                           kDisplayName};

// Four reasons come before the marker and take two bits. Behind it the count starts again, with
// conferenceListChoice as 0 and startH245 as 1.
inline constexpr Choice kFacilityReason{
    Names("routeCallToGatekeeper", "callForwarded", "routeCallToMC", "undefinedReason"),
    kExtensions,
    Names("conferenceListChoice", "startH245", "noH245", "newTokens", "featureSetUpdate", "forwardedElements",
          "transportedInformation"),
};
inline constexpr Sequence kConference{Optional("conferenceID", kGuid), Optional("conferenceAlias", kAlias),
                                      kNonStandardData, kExtensions};
// The call identifier is an addition, so a Facility may come without it, and the parser then uses
// the one remembered for the call. h245Address is an addition too, yet the parser's lookup by name
// finds it just as in Setup.
inline constexpr Sequence kFacility{
    kProtocolIdentifier,
    Optional("alternativeAddress", kTransportAddress),
    Optional("alternativeAliasAddress", kAliases),
    Optional("conferenceID", kGuid),
    Field("reason", kFacilityReason),
    kExtensions,
    kCallIdentifier,
    Field("destExtraCallInfo", kAliases),
    Field("remoteExtensionAddress", kAlias),
    kTokens,
    Field("conferences", ListOf(kConference)),
    kH245Address,
    kFastStart,
    kConnectionReuse,
    kFastConnectRefused,
    kServiceControl,
    kCircuitInfo,
    kFeatureSet,
    kDestinationInfo,
    kH245SecurityMode,
};

// Serves three message types with the same content. The marker comes last, so the identifiers
// belong to the first part and no addition is known.
inline constexpr Sequence kIdentifiersOnly{kProtocolIdentifier, kCallIdentifier, kTokens, kExtensions};

inline constexpr Sequence kNotify{
    kProtocolIdentifier, kCallIdentifier,  kTokens,     kExtensions, Field("connectedAddress", kAliases),
    kPresentation,       kDestinationInfo, kDisplayName};

// The position picks the message: setup is 0, connect is 2 and alerting is 3, which is not the
// order of a call. Behind the marker progress is 0, empty is 1 and notify is 5. The parser
// compares the name setup to tell when a call starts.
inline constexpr Choice kMessageBody{
    Field("setup", kSetup),
    Field("callProceeding", kCallProceeding),
    Field("connect", kConnect),
    Field("alerting", kAlerting),
    Field("information", kInformation),
    Field("releaseComplete", kReleaseComplete),
    Field("facility", kFacility),
    kExtensions,
    Field("progress", kProgress),
    Names("empty"),
    Each(kIdentifiersOnly, "status", "statusInquiry", "setupAcknowledge"),
    Field("notify", kNotify),
};

// The content stays plain octets because its protocol depends on tunnelledProtocolID. The parser
// reads it as Q.931 once that identifier has proved to be QSIG.
inline constexpr Sequence kTunnelledSignalling{
    Field("tunnelledProtocolID", kTunnelledProtocol),
    Field("messageContent", ListOf(kOctets)),
    Optional("tunnellingRequired", kNull),
    kNonStandardData,
    kExtensions,
};
inline constexpr Sequence kStimulusControl{Optional("nonStandard", kNonStandardParameter),
                                           Optional("isText", kNull), Optional("h248Message", kOctets),
                                           kExtensions};
// Everything from h4501SupplementaryService on is an addition. h245Control is a member here and
// not in the body, so a message of any type can tunnel H.245, even one whose body is empty.
inline constexpr Sequence kUserUserPdu{
    Field("h323-message-body", kMessageBody),
    kNonStandardData,
    kExtensions,
    Field("h4501SupplementaryService", ListOf(kOctets)),
    Booleans("h245Tunnelling"),
    Field("h245Control", ListOf(kTunnelledH245)),
    Field("nonStandardControl", ListOf(kNonStandardParameter)),
    kCallLinkage,
    Field("tunnelledSignallingMessage", kTunnelledSignalling),
    Names("provisionalRespToH245Tunnelling"),
    Field("stimulusControl", kStimulusControl),
    kGenericData,
};

// The length runs from 1 to 131 and is sent less one, in eight bits.
inline constexpr Sequence kUserData{Field("protocol-discriminator", kUint8),
                                    Field("user-information", Octets(1, 131)), kExtensions};
// The outermost type, where decoding starts. Its extension bit and the presence bit of user-data
// are the first two bits of the content.
inline constexpr Sequence kUserInformation{Field("h323-uu-pdu", kUserUserPdu),
                                           Optional("user-data", kUserData), kExtensions};

}  // namespace tamsor::decode::h225
