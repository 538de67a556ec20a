#pragma once

#include "libs/decode/h323/syntax/ras_registration.h"

// RAS: admission, bandwidth, location and disengage, the procedures that accompany a call.
namespace tamsor::decode::h225 {

inline constexpr auto kCallReference = Field("callReferenceValue", kUint16);
inline constexpr auto kBandwidth = Field("bandWidth", kUint32);
inline constexpr auto kDesiredProtocols =
    Join(Field("desiredProtocols", kProtocols), Field("desiredTunnelledProtocol", kTunnelledProtocol));
inline constexpr auto kDestination =
    Join(Each(kAliases, "destinationInfo", "destExtraCallInfo"), Field("destinationType", kEndpointType),
         Field("remoteExtensionAddress", kAliases), kAlternateEndpoints);
inline constexpr auto kRoutingFailures =
    Names("securityDHmismatch", "noRouteToDestination", "unallocatedNumber");
inline constexpr Choice kCallModel{Names("direct", "gatekeeperRouted"), kExtensions};

inline constexpr Sequence kUsage{Field("nonStandardUsageFields", ListOf(kNonStandardParameter)),
                                 EachOptional(h235::kTimeStamp, "alertingTime", "connectTime", "endTime"),
                                 kExtensions};
inline constexpr auto kUsageInformation = Field("usageInformation", kUsage);

inline constexpr Sequence kAdmissionRequest{
    kRequestNumber,
    Field("callType", kCallType),
    Optional("callModel", kCallModel),
    kEndpointId,
    Optional("destinationInfo", kAliases),
    Optional("destCallSignalAddress", kTransportAddress),
    Optional("destExtraCallInfo", kAliases),
    Field("srcInfo", kAliases),
    Optional("srcCallSignalAddress", kTransportAddress),
    kBandwidth,
    kCallReference,
    kNonStandardData,
    kCallServices,
    kConferenceId,
    Booleans("activeMC", "answerCall"),
    kExtensions,
    Booleans("canMapAlias"),
    kCallIdentifier,
    Each(ListOf(kEndpoint), "srcAlternatives", "destAlternatives"),
    kGatekeeperId,
    kAuthentication,
    kTransportQos,
    Booleans("willSupplyUUIEs"),
    kCallLinkage,
    Field("gatewayDataRate", kDataRate),
    kCapacity,
    kCircuitInfo,
    kDesiredProtocols,
    kExtensionData,
    Booleans("canMapSrcAlias"),
};

inline constexpr Sequence kUuiesRequested{
    Booleans("setup", "callProceeding", "connect", "alerting", "information", "releaseComplete", "facility",
             "progress", "empty"),
    kExtensions,
    Booleans("status", "statusInquiry", "setupAcknowledge", "notify"),
};
inline constexpr Sequence kAdmissionConfirm{
    kRequestNumber,
    kBandwidth,
    Field("callModel", kCallModel),
    Field("destCallSignalAddress", kTransportAddress),
    Optional("irrFrequency", kNonZero16),
    kNonStandardData,
    kExtensions,
    kDestination,
    kAuthentication,
    kTransportQos,
    Booleans("willRespondToIRR"),
    Field("uuiesRequested", kUuiesRequested),
    kLanguage,
    kAlternateTransport,
    Field("useSpecifiedTransport", kSpecifiedTransport),
    kCircuitInfo,
    Field("usageSpec", ListOf(kUsageSpecification)),
    Field("supportedProtocols", kProtocols),
    kServiceControl,
    Booleans("multipleCalls"),
    kExtensionData,
    Field("modifiedSrcInfo", kAliases),
    kAssignedGatekeeper,
};

inline constexpr Choice kAdmissionRejectReason{
    Names("calledPartyNotRegistered", "invalidPermission", "requestDenied", "undefinedReason",
          "callerNotRegistered", "routeCallToGatekeeper", "invalidEndpointIdentifier", "resourceUnavailable"),
    kExtensions,
    Names("securityDenial", "qosControlNotSupported", "incompleteAddress", "aliasesInconsistent"),
    Field("routeCallToSCN", ListOf(kPartyNumber)),
    Names("exceedsCallCapacity", "collectDestination", "collectPIN"),
    kFeatureReasons,
    kSecurityError,
    kRoutingFailures,
    Names("registerWithAssignedGK"),
};
inline constexpr Sequence kAdmissionReject{
    kRequestNumber,       Field("rejectReason", kAdmissionRejectReason),
    kNonStandardData,     kExtensions,
    kAltGatekeeperInfo,   kTokens,
    kSignallingAddresses, kIntegrityCheck,
    kServiceControl,      kExtensionData,
    kAssignedGatekeeper};

// Bandwidth and disengage requests name their call in the same way, first in the root and then in additions.
inline constexpr auto kCallInRoot = Join(kRequestNumber, kEndpointId, kConferenceId, kCallReference);
inline constexpr auto kCallInAdditions =
    Join(kCallIdentifier, kGatekeeperId, kAuthentication, Booleans("answeredCall"), kCallLinkage, kCapacity);

inline constexpr Sequence kBandwidthDetails{Booleans("sender", "multicast"), Field("bandwidth", kUint32),
                                            Field("rtcpAddresses", kTransportChannelInfo), kExtensions};
inline constexpr Sequence kBandwidthRequest{
    kCallInRoot,       Optional("callType", kCallType),
    kBandwidth,        kNonStandardData,
    kExtensions,       kCallInAdditions,
    kUsageInformation, Field("bandwidthDetails", ListOf(kBandwidthDetails)),
    kGenericData,      kTransportQos};
inline constexpr Sequence kBandwidthConfirm{kRequestNumber,  kBandwidth, kNonStandardData, kExtensions,
                                            kAuthentication, kCapacity,  kGenericData,     kTransportQos};
inline constexpr Choice kBandwidthRejectReason{
    Names("notBound", "invalidConferenceID", "invalidPermission", "insufficientResources", "invalidRevision",
          "undefinedReason"),
    kExtensions,
    Names("securityDenial"),
    kSecurityError,
};
inline constexpr Sequence kBandwidthReject{kRequestNumber, Field("rejectReason", kBandwidthRejectReason),
                                           Field("allowedBandWidth", kUint32), kRejectionTail};

inline constexpr Sequence kLocationRequest{
    kRequestNumber,
    kOptionalEndpointId,
    Field("destinationInfo", kAliases),
    kNonStandardData,
    Field("replyAddress", kTransportAddress),
    kExtensions,
    Field("sourceInfo", kAliases),
    Booleans("canMapAlias"),
    kGatekeeperId,
    kAuthentication,
    kDesiredProtocols,
    kExtensionData,
    Field("hopCount", kNonZero8),
    kCircuitInfo,
    kCallIdentifier,
    kBandwidth,
    Field("sourceEndpointInfo", kAliases),
    Booleans("canMapSrcAlias"),
    kLanguage,
};
inline constexpr Sequence kLocationConfirm{
    kRequestNumber,
    Each(kTransportAddress, "callSignalAddress", "rasAddress"),
    kNonStandardData,
    kExtensions,
    kDestination,
    kAuthentication,
    kAlternateTransport,
    Field("supportedProtocols", kProtocols),
    Booleans("multipleCalls"),
    kExtensionData,
    kCircuitInfo,
    kServiceControl,
    Field("modifiedSrcInfo", kAliases),
    kBandwidth,
};
inline constexpr Choice kLocationRejectReason{
    Names("notRegistered", "invalidPermission", "requestDenied", "undefinedReason"),
    kExtensions,
    Names("securityDenial", "aliasesInconsistent"),
    Field("routeCalltoSCN", ListOf(kPartyNumber)),
    Names("resourceUnavailable"),
    kFeatureReasons,
    Names("hopCountExceeded", "incompleteAddress"),
    kSecurityError,
    kRoutingFailures,
};
inline constexpr Sequence kLocationReject{kRequestNumber,     Field("rejectReason", kLocationRejectReason),
                                          kNonStandardData,   kExtensions,
                                          kAltGatekeeperInfo, kAuthentication,
                                          kExtensionData,     kServiceControl};

inline constexpr Choice kDisengageReason{Names("forcedDrop", "normalDrop", "undefinedReason"), kExtensions};
inline constexpr Choice kTerminationCause{Field("releaseCompleteReason", kReleaseCompleteReason),
                                          Field("releaseCompleteCauseIE", Octets(2, 32)), kExtensions};
inline constexpr Sequence kDisengageRequest{
    kCallInRoot,       Field("disengageReason", kDisengageReason),
    kNonStandardData,  kExtensions,
    kCallInAdditions,  kCircuitInfo,
    kUsageInformation, Field("terminationCause", kTerminationCause),
    kServiceControl,   kGenericData,
};
inline constexpr Sequence kDisengageConfirm{kRequestNumber,    kNonStandardData, kExtensions,
                                            kAuthentication,   kCapacity,        kCircuitInfo,
                                            kUsageInformation, kGenericData,     kAssignedGatekeeper};
inline constexpr Choice kDisengageRejectReason{Names("notRegistered", "requestToDropOther"), kExtensions,
                                               Names("securityDenial"), kSecurityError};
inline constexpr Sequence kDisengageReject{kRequestNumber, Field("rejectReason", kDisengageRejectReason),
                                           kRejectionTail};

}  // namespace tamsor::decode::h225
