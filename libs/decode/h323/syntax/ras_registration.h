/*
 * Describes the RAS messages of gatekeeper discovery, registration and unregistration as
 * constants, with no function of its own. Shared fields and joined runs of fields come first, then
 * the types built from them and the messages, since a constexpr value can use only what stands
 * above it. H.225.0 is sent in PER, which carries neither names nor tags, so an entry is known by
 * its place alone and the entries must keep the standard's order. kExtensions divides a type into
 * its root, in front, and the additions behind it, which PER numbers and encodes apart from the
 * root.
 */
#pragma once

#include "libs/decode/h323/syntax/h225_common.h"

// RAS: what its messages share, gatekeeper discovery, and registration.
namespace tamsor::decode::h225 {

inline constexpr auto kRequestNumber = Field("requestSeqNum", kNonZero16);
// The six discovery and registration messages open with this run. The three unregistration
// messages take kRequestNumber alone, because they have no protocol identifier.
inline constexpr auto kVersionedHeader = Join(kRequestNumber, kProtocolIdentifier, kNonStandardData);
inline constexpr auto kEndpointId = Field("endpointIdentifier", kIdentifier);
// For kUnregistrationRequest, whose root may leave the identifier out. kRegistrationConfirm has
// the mandatory form in its root.
inline constexpr auto kOptionalEndpointId = Optional("endpointIdentifier", kIdentifier);
inline constexpr auto kGatekeeperId = Optional("gatekeeperIdentifier", kIdentifier);
inline constexpr auto kRasAddress = Field("rasAddress", kTransportAddress);
inline constexpr auto kSignallingAddresses = Field("callSignalAddress", kTransportAddresses);
inline constexpr auto kAlternateTransport =
    Field("alternateTransportAddresses", kAlternateTransportAddresses);
// For messages that carry both. kUnregistrationRequest, kUnregistrationConfirm and kRejectionTail
// have generic data but no feature set, so they name kGenericData directly.
inline constexpr auto kExtensionData = Join(kFeatureSet, kGenericData);
inline constexpr auto kFeatureReasons = Names("genericDataReason", "neededFeatureNotSupported");

inline constexpr Sequence kCheckValue{Field("algorithmOID", kOid), Field("icv", Bits())};
inline constexpr auto kIntegrityCheck = Optional("integrityCheckValue", kCheckValue);
// Fits only where the check value directly follows the tokens. In kGatekeeperRequest and
// kGatekeeperConfirm the algorithm fields lie between the two, so those messages list kTokens and
// kIntegrityCheck apart.
inline constexpr auto kAuthentication = Join(kTokens, kIntegrityCheck);
// Nothing follows the marker here. The unregistration reasons use this choice, while the discovery
// and registration reject reasons take kSecurityErrors.
inline constexpr Choice kShortSecurityErrors{kBasicSecurityErrors, kExtensions};
inline constexpr auto kSecurityError = Field("securityError", kShortSecurityErrors);

inline constexpr Choice kIntegrityAlgorithm{Field("nonStandard", kNonStandardParameter),
                                            Field("isoAlgorithm", kOid), kExtensions};
// One type serves several alternatives here, but each name still takes a number of its own:
// hMAC-MD5 is 0, the two hMAC-iso10118-2 forms are 1 and 2, and hMAC-iso10118-3 is 3.
inline constexpr Choice kNonIsoIntegrity{Names("hMAC-MD5"),
                                         Each(kIntegrityAlgorithm, "hMAC-iso10118-2-s", "hMAC-iso10118-2-l"),
                                         Field("hMAC-iso10118-3", kOid), kExtensions};
inline constexpr Choice kIntegrityMechanism{Field("nonStandard", kNonStandardParameter), Names("digSig"),
                                            Field("iso9797", kOid), Field("nonIsoIM", kNonIsoIntegrity),
                                            kExtensions};

// rasAddress is a list here, so the single-address kRasAddress does not fit. The priority may be
// missing, unlike the one in kGatekeeper; its 128 values take seven bits in PER.
inline constexpr Sequence kEndpoint{
    kNonStandardData,
    Optional("aliasAddress", kAliases),
    EachOptional(kTransportAddresses, "callSignalAddress", "rasAddress"),
    Optional("endpointType", kEndpointType),
    kTokens,
    Optional("priority", Integer(0, 127)),
    EachOptional(kAliases, "remoteExtensionAddress", "destExtraCallInfo"),
    kExtensions,
    kAlternateTransport,
    kCircuitInfo,
    kFeatureSet,
};
// A Field although a message may lack it: its uses stand behind kExtensions, where PER's bitmap of
// additions tells whether an entry is there.
inline constexpr auto kAlternateEndpoints = Field("alternateEndpoints", ListOf(kEndpoint));

inline constexpr Sequence kGatekeeper{kRasAddress, kGatekeeperId, Booleans("needToRegister"),
                                      Field("priority", Integer(0, 127)), kExtensions};
// Mandatory in kGatekeeperAlternatives, where it belongs to the root. In the messages it stands
// behind kExtensions, and the bitmap of additions decides.
inline constexpr auto kAlternateGatekeepers = Field("alternateGatekeeper", ListOf(kGatekeeper));
inline constexpr auto kAssignedGatekeeper = Field("assignedGatekeeper", kGatekeeper);
inline constexpr Sequence kGatekeeperAlternatives{kAlternateGatekeepers, Booleans("altGKisPermanent"),
                                                  kExtensions};
inline constexpr auto kAltGatekeeperInfo = Optional("altGKInfo", kGatekeeperAlternatives);
// Has no extension marker, so PER sends a single bit for the two alternatives and no extension bit
// before it. Adding kExtensions would shift everything read after it by one bit.
inline constexpr Choice kRehomingModel{Names("gatekeeperBased", "endpointBased")};

// The three names are root alternatives 0 to 2, and qOSCapabilities is addition 0. Its list has a
// size of 1 to 256, which PER sends less the lower bound: a count of 3 travels as 2.
inline constexpr Choice kQosControl{Names("endpointControlled", "gatekeeperControlled", "noControl"),
                                    kExtensions,
                                    Field("qOSCapabilities", ListOf(h245::kQosCapability, 1, 256))};
inline constexpr auto kTransportQos = Field("transportQOS", kQosControl);
// sctp is addition 0, not alternative 2. Moved in front of the marker, it would make three root
// alternatives, whose index takes two bits instead of one.
inline constexpr Choice kSpecifiedTransport{Names("tcp", "annexE"), kExtensions, Names("sctp")};

// The list is mandatory but may be empty. The three NULLs carry no value, only a presence bit
// each: 101 asks for startTime and terminationCause without endTime.
inline constexpr Sequence kUsageInfoTypes{Field("nonStandardUsageTypes", ListOf(kNonStandardParameter)),
                                          EachOptional(kNull, "startTime", "endTime", "terminationCause"),
                                          kExtensions};
inline constexpr Sequence kUsageOccasions{EachOptional(kNull, "start", "end", "inIrr"), kExtensions};
inline constexpr Sequence kUsageStart{EachOptional(kNull, "alerting", "connect"), kExtensions};
inline constexpr Sequence kUsageSpecification{Field("when", kUsageOccasions),
                                              Optional("callStartingPoint", kUsageStart),
                                              Field("required", kUsageInfoTypes), kExtensions};

inline constexpr Sequence kGatekeeperRequest{
    kVersionedHeader,
    kRasAddress,
    Field("endpointType", kEndpointType),
    kGatekeeperId,
    kCallServices,
    Optional("endpointAlias", kAliases),
    kExtensions,
    kAlternateEndpoints,
    kTokens,
    Field("authenticationCapability", ListOf(h235::kAuthenticationMechanism)),
    Field("algorithmOIDs", ListOf(kOid)),
    Field("integrity", ListOf(kIntegrityMechanism)),
    kIntegrityCheck,
    Names("supportsAltGK"),
    kExtensionData,
    Booleans("supportsAssignedGK"),
    kAssignedGatekeeper,
};

inline constexpr Sequence kGatekeeperConfirm{
    kVersionedHeader,
    kGatekeeperId,
    kRasAddress,
    kExtensions,
    kAlternateGatekeepers,
    Field("authenticationMode", h235::kAuthenticationMechanism),
    kTokens,
    Field("algorithmOID", kOid),
    Field("integrity", ListOf(kIntegrityMechanism)),
    kIntegrityCheck,
    kExtensionData,
    kAssignedGatekeeper,
    Field("rehomingModel", kRehomingModel),
};

inline constexpr Choice kGatekeeperRejectReason{
    Names("resourceUnavailable", "terminalExcluded", "invalidRevision", "undefinedReason"),
    kExtensions,
    Names("securityDenial"),
    kFeatureReasons,
    Field("securityError", kSecurityErrors),
};
inline constexpr Sequence kGatekeeperReject{
    kVersionedHeader, kGatekeeperId,      Field("rejectReason", kGatekeeperRejectReason),
    kExtensions,      kAltGatekeeperInfo, kAuthentication,
    kExtensionData};

inline constexpr auto kTerminalAlias = Optional("terminalAlias", kAliases);
inline constexpr auto kTerminalAliasPattern = Optional("terminalAliasPattern", ListOf(kAddressPattern));
// An optional Boolean has three states: absent, false and true. The capability in
// kCapacityReportingCapability is mandatory and has two.
inline constexpr Sequence kCallCreditCapability{
    EachOptional(kBoolean, "canDisplayAmountString", "canEnforceDurationLimit"), kExtensions};
inline constexpr Sequence kCapacityReportingCapability{Booleans("canReportCallCapacity"), kExtensions};
// Entries from kAlternateEndpoints on are additions, numbered by their order, so a new one can
// only go at the end. Those listed through Names carry no value: that restart is present is the
// whole statement, whereas supportsAssignedGK can be present and false.
inline constexpr Sequence kRegistrationRequest{
    kVersionedHeader,
    Booleans("discoveryComplete"),
    Each(kTransportAddresses, "callSignalAddress", "rasAddress"),
    Field("terminalType", kEndpointType),
    kTerminalAlias,
    kGatekeeperId,
    Field("endpointVendor", kVendorIdentifier),
    kExtensions,
    kAlternateEndpoints,
    Field("timeToLive", kNonZero32),
    kAuthentication,
    Booleans("keepAlive"),
    kEndpointId,
    Booleans("willSupplyUUIEs", "maintainConnection"),
    kAlternateTransport,
    Names("additiveRegistration"),
    kTerminalAliasPattern,
    Names("supportsAltGK"),
    Field("usageReportingCapability", kUsageInfoTypes),
    Booleans("multipleCalls"),
    Field("supportedH248Packages", ListOf(kOctets)),
    Field("callCreditCapability", kCallCreditCapability),
    Field("capacityReportingCapability", kCapacityReportingCapability),
    kCapacity,
    kExtensionData,
    Names("restart", "supportsACFSequences"),
    Booleans("supportsAssignedGK"),
    kAssignedGatekeeper,
    kTransportQos,
    kLanguage,
};

// The root has no optional entry, so PER sends the extension bit and then the four Booleans at
// once. The bits 0 1 0 0 0 permit makeCall alone and announce no additions.
inline constexpr Sequence kPreGrantedAdmission{
    Booleans("makeCall", "useGKCallSignalAddressToMakeCall", "answerCall", "useGKCallSignalAddressToAnswer"),
    kExtensions,
    Field("irrFrequencyInCall", kNonZero16),
    Field("totalBandwidthRestriction", kUint32),
    kAlternateTransport,
    Field("useSpecifiedTransport", kSpecifiedTransport),
};
inline constexpr Sequence kCapacityOccasions{EachOptional(kNull, "callStart", "callEnd"), kExtensions};
inline constexpr Sequence kCapacityReporting{Field("when", kCapacityOccasions), kExtensions};
inline constexpr Sequence kRegistrationConfirm{
    kVersionedHeader,
    kSignallingAddresses,
    kTerminalAlias,
    kGatekeeperId,
    kEndpointId,
    kExtensions,
    kAlternateGatekeepers,
    Field("timeToLive", kNonZero32),
    kAuthentication,
    Booleans("willRespondToIRR"),
    Field("preGrantedARQ", kPreGrantedAdmission),
    Booleans("maintainConnection"),
    kServiceControl,
    Names("supportsAdditiveRegistration"),
    kTerminalAliasPattern,
    kPrefixes,
    Field("usageSpec", ListOf(kUsageSpecification)),
    Field("featureServerAlias", kAlias),
    Field("capacityReportingSpec", kCapacityReporting),
    kExtensionData,
    kAssignedGatekeeper,
    Field("rehomingModel", kRehomingModel),
    kTransportQos,
};

// These three stand in the root, each with its own presence bit, hence kOptionalPrefixes where the
// messages have kPrefixes behind the marker.
inline constexpr Sequence kInvalidAliases{kTerminalAlias, kTerminalAliasPattern, kOptionalPrefixes,
                                          kExtensions};
// The numbering starts again behind the marker. transportNotSupported is root alternative 7, the
// last that three bits can hold, and transportQOSNotSupported is addition 0;
// registerWithAssignedGK ends the list as addition 10.
inline constexpr Choice kRegistrationRejectReason{
    Names("discoveryRequired", "invalidRevision", "invalidCallSignalAddress", "invalidRASAddress"),
    Field("duplicateAlias", kAliases),
    Names("invalidTerminalType", "undefinedReason", "transportNotSupported"),
    kExtensions,
    Names("transportQOSNotSupported", "resourceUnavailable", "invalidAlias", "securityDenial",
          "fullRegistrationRequired", "additiveRegistrationNotSupported"),
    Field("invalidTerminalAliases", kInvalidAliases),
    kFeatureReasons,
    Field("securityError", kSecurityErrors),
    Names("registerWithAssignedGK"),
};
inline constexpr Sequence kRegistrationReject{
    kVersionedHeader,   Field("rejectReason", kRegistrationRejectReason),
    kGatekeeperId,      kExtensions,
    kAltGatekeeperInfo, kAuthentication,
    kExtensionData,     kAssignedGatekeeper};

// securityDenial is root alternative 2 here, but addition 1 in kUnregistrationRejectReason, so the
// two choices cannot share their names.
inline constexpr Choice kUnregistrationReason{
    Names("reregistrationRequired", "ttlExpired", "securityDenial", "undefinedReason"),
    kExtensions,
    Names("maintenance"),
    kSecurityError,
    Names("registerWithAssignedGK"),
};
// kGatekeeperId is an addition in this message, while the discovery and registration messages have
// it in their root. Moving it in front of the marker would add a presence bit to the root.
inline constexpr Sequence kUnregistrationRequest{
    kRequestNumber,
    kSignallingAddresses,
    Optional("endpointAlias", kAliases),
    kNonStandardData,
    kOptionalEndpointId,
    kExtensions,
    kAlternateEndpoints,
    kGatekeeperId,
    kAuthentication,
    Field("reason", kUnregistrationReason),
    Field("endpointAliasPattern", ListOf(kAddressPattern)),
    kPrefixes,
    kAlternateGatekeepers,
    kGenericData,
    kAssignedGatekeeper,
};

inline constexpr Sequence kUnregistrationConfirm{kRequestNumber,  kNonStandardData, kExtensions,
                                                 kAuthentication, kGenericData,     kAssignedGatekeeper};

// How the plainer rejections end.
inline constexpr auto kRejectionTail =
    Join(kNonStandardData, kExtensions, kAltGatekeeperInfo, kAuthentication, kGenericData);
inline constexpr Choice kUnregistrationRejectReason{
    Names("notCurrentlyRegistered", "callInProgress", "undefinedReason"), kExtensions,
    Names("permissionDenied", "securityDenial"), kSecurityError};
inline constexpr Sequence kUnregistrationReject{
    kRequestNumber, Field("rejectReason", kUnregistrationRejectReason), kRejectionTail};

}  // namespace tamsor::decode::h225
