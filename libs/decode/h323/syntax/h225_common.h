#pragma once

#include "libs/decode/h323/syntax/h225_addresses.h"
#include "libs/decode/h323/syntax/h235.h"
#include "libs/decode/h323/syntax/h245_audio_data.h"

// H.225.0: what call signalling and RAS share. A run of members is optional where it can stand in a root.
namespace tamsor::decode::h225 {

inline constexpr Type kGuid = FixedOctets(16, Display::Guid);
inline constexpr Type kIdentifier = Unicode(1, 128);
inline constexpr Type kLanguageTag = Ascii(1, 32);

inline constexpr Sequence kCallGuid{Field("guid", kGuid), kExtensions};
inline constexpr Sequence kLinkedCalls{EachOptional(kGuid, "globalCallId", "threadId"), kExtensions};
inline constexpr Choice kCallType{Names("pointToPoint", "oneToN", "nToOne", "nToN"), kExtensions};
inline constexpr auto kProtocolIdentifier = Field("protocolIdentifier", kOid);
inline constexpr auto kCallIdentifier = Field("callIdentifier", kCallGuid);
inline constexpr auto kConferenceId = Field("conferenceID", kGuid);
inline constexpr auto kCallLinkage = Field("callLinkage", kLinkedCalls);
inline constexpr auto kLanguage = Field("language", ListOf(kLanguageTag));

inline constexpr Sequence kQ954Details{Booleans("conferenceCalling", "threePartyService"), kExtensions};
inline constexpr Sequence kQSeriesOptions{
    Booleans("q932Full", "q951Full", "q952Full", "q953Full", "q955Full", "q956Full", "q957Full"),
    Field("q954Info", kQ954Details), kExtensions};
inline constexpr auto kCallServices = Optional("callServices", kQSeriesOptions);

inline constexpr auto kPasswordHash =
    Join(Field("timeStamp", h235::kTimeStamp), Field("token", h235::kHashed));
inline constexpr Sequence kEndpointPasswordHash{Field("alias", kAlias), kPasswordHash};
inline constexpr Sequence kGatekeeperPasswordHash{Field("gatekeeperId", kIdentifier), kPasswordHash};
inline constexpr Choice kCryptoToken{
    Field("cryptoEPPwdHash", kEndpointPasswordHash),
    Field("cryptoGKPwdHash", kGatekeeperPasswordHash),
    Each(h235::kEncrypted, "cryptoEPPwdEncr", "cryptoGKPwdEncr"),
    Each(h235::kSignedToken, "cryptoEPCert", "cryptoGKCert", "cryptoFastStart"),
    Field("nestedcryptoToken", h235::kCryptoToken),
    kExtensions,
};
inline constexpr auto kTokens =
    Join(Optional("tokens", ListOf(h235::kClearToken)), Optional("cryptoTokens", ListOf(kCryptoToken)));

inline constexpr auto kBasicSecurityErrors =
    Names("securityWrongSyncTime", "securityReplay", "securityWrongGeneralID", "securityWrongSendersID",
          "securityIntegrityFailed", "securityWrongOID");
inline constexpr Choice kSecurityErrors{
    kBasicSecurityErrors,
    Names("securityDHmismatch", "securityCertificateExpired", "securityCertificateDateInvalid",
          "securityCertificateRevoked", "securityCertificateNotReadable",
          "securityCertificateSignatureInvalid", "securityCertificateMissing",
          "securityCertificateIncomplete", "securityUnsupportedCertificateAlgOID", "securityUnknownCA"),
    kExtensions};

inline constexpr Choice kReleaseCompleteReason{
    Names("noBandwidth", "gatekeeperResources", "unreachableDestination", "destinationRejection",
          "invalidRevision", "noPermission", "unreachableGatekeeper", "gatewayResources", "badFormatAddress",
          "adaptiveBusy", "inConf", "undefinedReason"),
    kExtensions,
    Names("facilityCallDeflection", "securityDenied", "calledPartyNotRegistered", "callerNotRegistered",
          "newConnectionNeeded"),
    Field("nonStandardReason", kNonStandardParameter),
    Field("replaceWithConferenceInvite", kGuid),
    Names("genericDataReason", "neededFeatureNotSupported", "tunnelledSignallingRejected", "invalidCID"),
    Field("securityError", kSecurityErrors),
    Names("hopCountExceeded"),
};

extern const Type kEnumeratedParameters;
inline constexpr Choice kGenericIdentifier{Field("standard", ExtensibleInteger(0, 16383)), Field("oid", kOid),
                                           Field("nonStandard", kGuid), kExtensions};
inline constexpr Sequence kFeature{Field("id", kGenericIdentifier),
                                   Optional("parameters", Reference(kEnumeratedParameters)), kExtensions};
inline constexpr Choice kContent{
    Field("raw", kOctets),
    Field("text", Ascii()),
    Field("unicode", Unicode()),
    Booleans("bool"),
    Field("number8", kUint8),
    Field("number16", kUint16),
    Field("number32", kUint32),
    Field("id", kGenericIdentifier),
    Field("alias", kAlias),
    Field("transport", kTransportAddress),
    Field("compound", Reference(kEnumeratedParameters)),
    Field("nested", ListOf(kFeature, 1, 16)),
    kExtensions,
};
inline constexpr Sequence kEnumeratedParameter{Field("id", kGenericIdentifier), Optional("content", kContent),
                                               kExtensions};
inline constexpr Type kEnumeratedParameters = ListOf(kEnumeratedParameter, 1, 512);
inline constexpr auto kFeatureLists =
    EachOptional(ListOf(kFeature), "neededFeatures", "desiredFeatures", "supportedFeatures");
inline constexpr Sequence kFeatures{Booleans("replacementFeatureSet"), kFeatureLists, kExtensions};
inline constexpr auto kFeatureSet = Optional("featureSet", kFeatures);
inline constexpr auto kGenericData = Optional("genericData", ListOf(kFeature));

inline constexpr Sequence kDataRate{kNonStandardData, Field("channelRate", kUint32),
                                    Optional("channelMultiplier", Integer(1, 256)), kExtensions};
inline constexpr auto kDataRates = Optional("dataRatesSupported", ListOf(kDataRate));
inline constexpr auto kPrefixes = Field("supportedPrefixes", ListOf(kSupportedPrefix));
inline constexpr auto kOptionalPrefixes = Optional("supportedPrefixes", ListOf(kSupportedPrefix));
inline constexpr Sequence kProtocolCaps{kNonStandardData, kExtensions, kDataRates, kPrefixes};
inline constexpr Sequence kNonStandardProtocol{kNonStandardData, kDataRates, kPrefixes, kExtensions};
inline constexpr Sequence kT38OnlyCaps{kNonStandardData, kDataRates, kPrefixes, h245::kT38Parameters,
                                       kExtensions};
inline constexpr Sequence kSipCaps{kNonStandardData, kDataRates, kOptionalPrefixes, kExtensions};
inline constexpr Choice kProtocol{
    Field("nonStandardData", kNonStandardParameter),
    Each(kProtocolCaps, "h310", "h320", "h321", "h322", "h323", "h324", "voice", "t120-only"),
    kExtensions,
    Field("nonStandardProtocol", kNonStandardProtocol),
    Field("t38FaxAnnexbOnly", kT38OnlyCaps),
    Field("sip", kSipCaps),
};
inline constexpr Type kProtocols = ListOf(kProtocol);

inline constexpr Sequence kTunnelledProtocolName{Field("protocolType", Ascii(1, 64)),
                                                 Optional("protocolVariant", Ascii(1, 64)), kExtensions};
inline constexpr Choice kTunnelledProtocolId{Field("tunnelledProtocolObjectID", kOid),
                                             Field("tunnelledProtocolAlternateID", kTunnelledProtocolName),
                                             kExtensions};
inline constexpr Sequence kTunnelledProtocol{Field("id", kTunnelledProtocolId),
                                             Optional("subIdentifier", Ascii(1, 64)), kExtensions};

inline constexpr Sequence kVendorIdentifier{Field("vendor", kH221NonStandard),
                                            EachOptional(TextOctets(1, 256), "productId", "versionId"),
                                            kExtensions, Field("enterpriseNumber", kOid)};
inline constexpr Sequence kNodeInfo{kNonStandardData, kExtensions};
inline constexpr Sequence kGatewayInfo{Optional("protocol", kProtocols), kNonStandardData, kExtensions};
inline constexpr Sequence kMcuInfo{kNonStandardData, kExtensions, Field("protocol", kProtocols)};
inline constexpr Sequence kEndpointType{
    kNonStandardData,
    Optional("vendor", kVendorIdentifier),
    Optional("gatekeeper", kNodeInfo),
    Optional("gateway", kGatewayInfo),
    Optional("mcu", kMcuInfo),
    Optional("terminal", kNodeInfo),
    Booleans("mc", "undefinedNode"),
    kExtensions,
    Field("set", Bits(32, 32)),
    Field("supportedTunnelledProtocols", ListOf(kTunnelledProtocol)),
};

inline constexpr Sequence kCarrierInfo{Optional("carrierIdentificationCode", Octets(3, 4)),
                                       Optional("carrierName", Ascii(1, 128)), kExtensions};
inline constexpr Sequence kCallsAvailable{Field("calls", kUint32), Optional("group", Ascii(1, 128)),
                                          kExtensions, Field("carrier", kCarrierInfo)};
inline constexpr Sequence kCallCapacityInfo{
    EachOptional(ListOf(kCallsAvailable), "voiceGwCallsAvailable", "h310GwCallsAvailable",
                 "h320GwCallsAvailable", "h321GwCallsAvailable", "h322GwCallsAvailable",
                 "h323GwCallsAvailable", "h324GwCallsAvailable", "t120OnlyGwCallsAvailable",
                 "t38FaxAnnexbOnlyGwCallsAvailable", "terminalCallsAvailable", "mcuCallsAvailable"),
    kExtensions,
    Field("sipGwCallsAvailable", ListOf(kCallsAvailable)),
};
inline constexpr Sequence kCallCapacity{
    EachOptional(kCallCapacityInfo, "maximumCallCapacity", "currentCallCapacity"), kExtensions};
inline constexpr auto kCapacity = Field("capacity", kCallCapacity);

inline constexpr Type kCic = Octets(2, 4);
inline constexpr Sequence kCicInfo{Field("cic", ListOf(kCic)), Field("pointCode", Octets(2, 5)), kExtensions};
inline constexpr Sequence kGroupId{Optional("member", ListOf(kUint16)), Field("group", Ascii(1, 128)),
                                   kExtensions};
inline constexpr Sequence kCircuitIdentifier{Optional("cic", kCicInfo), Optional("group", kGroupId),
                                             kExtensions, Field("carrier", kCarrierInfo)};
inline constexpr Sequence kCircuits{
    EachOptional(kCircuitIdentifier, "sourceCircuitID", "destinationCircuitID"), kGenericData, kExtensions};
inline constexpr auto kCircuitInfo = Field("circuitInfo", kCircuits);

inline constexpr Choice kBillingMode{Names("credit", "debit"), kExtensions};
inline constexpr Choice kBillingStart{Names("alerting", "connect"), kExtensions};
inline constexpr Sequence kCallCreditControl{
    Optional("amountString", Unicode(1, 512)),    Optional("billingMode", kBillingMode),
    Optional("callDurationLimit", kNonZero32),    Optional("enforceCallDurationLimit", kBoolean),
    Optional("callStartingPoint", kBillingStart), kExtensions,
};
inline constexpr Choice kServiceControlDescriptor{
    Field("url", Ascii(0, 512)),
    Field("signal", kOctets),
    Field("nonStandard", kNonStandardParameter),
    Field("callCreditServiceControl", kCallCreditControl),
    kExtensions,
};
inline constexpr Choice kServiceControlReason{Names("open", "refresh", "close"), kExtensions};
inline constexpr Sequence kServiceControlSession{Field("sessionId", kUint8),
                                                 Optional("contents", kServiceControlDescriptor),
                                                 Field("reason", kServiceControlReason), kExtensions};
inline constexpr auto kServiceControl = Field("serviceControl", ListOf(kServiceControlSession));

}  // namespace tamsor::decode::h225
