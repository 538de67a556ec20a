#pragma once

#include "libs/decode/h323/syntax/h245_capabilities.h"

// H.245: opening and closing logical channels, and requesting the mode of their media.
namespace tamsor::decode::h245 {

extern const Type kAnyDataType;
inline constexpr Sequence kPayload{Field("dataType", Reference(kAnyDataType)),
                                   Optional("payloadType", kPayloadType), kExtensions};
inline constexpr Sequence kMultiplePayloadStream{Field("elements", ListOf(kPayload)), kExtensions};
inline constexpr Sequence kRtpRedundancy{Optional("primary", kPayload),
                                         Optional("secondary", ListOf(kPayload)), kExtensions};
inline constexpr Sequence kRedundancyEncoding{kRedundancyMethod,
                                              Optional("secondaryEncoding", Reference(kAnyDataType)),
                                              kExtensions, Field("rtpRedundancyEncoding", kRtpRedundancy)};

inline constexpr Sequence kFecOnOtherPort{Field("protectedSessionID", kNonZero8),
                                          Optional("protectedPayloadType", kPayloadType), kExtensions};
inline constexpr Sequence kFecOnSamePort{Field("protectedPayloadType", kPayloadType), kExtensions};
inline constexpr Choice kFecStream{Field("differentPort", kFecOnOtherPort), Field("samePort", kFecOnSamePort),
                                   kExtensions};
inline constexpr Choice kFecTransport{Names("redundancyEncoding"), Field("separateStream", kFecStream),
                                      kExtensions};
inline constexpr Sequence kDeprecatedRfc2733{Field("mode", kFecTransport), kExtensions};
inline constexpr Choice kDeprecatedFecData{Field("rfc2733", kDeprecatedRfc2733)};
inline constexpr Sequence kProtectedChannel{Field("protectedChannel", kChannelNumber), kExtensions};
inline constexpr Choice kFecPacketMode{Names("rfc2198coding"), Field("rfc2733sameport", kEmpty),
                                       Field("rfc2733diffport", kProtectedChannel), kExtensions};
inline constexpr Sequence kRfc2733{Field("protectedPayloadType", kPayloadType), Optional("fecScheme", kOid),
                                   Field("pktMode", kFecPacketMode), kExtensions};
inline constexpr Choice kFecData{Field("rfc2733", kRfc2733), kExtensions};

inline constexpr auto kPlainMedia =
    Join(Field("videoData", kVideoCapability), Field("audioData", kAudioCapability),
         Field("data", kDataCapability));
inline constexpr auto kCombinedMedia = Join(Field("redundancyEncoding", kRedundancyEncoding),
                                            Field("multiplePayloadStream", kMultiplePayloadStream),
                                            Field("depFec", kDeprecatedFecData), Field("fec", kFecData));
inline constexpr Choice kSecuredMediaType{kNonStandard, kPlainMedia, kExtensions, kCombinedMedia};
inline constexpr Sequence kH235Media{kSecurity, Field("mediaType", kSecuredMediaType), kExtensions};
inline constexpr Choice kDataType{
    kNonStandard,
    Names("nullData"),
    kPlainMedia,
    Field("encryptionData", kEncryptionMode),
    kExtensions,
    Field("h235Control", kNonStandardParameter),
    Field("h235Media", kH235Media),
    Field("multiplexedStream", kMultiplexedStreamParameter),
    kCombinedMedia,
};
inline constexpr Type kAnyDataType = kDataType;

inline constexpr auto kNonStandardList = Optional("nonStandard", ListOf(kNonStandardParameter));
inline constexpr auto kMediaAddresses = Join(
    Optional("mediaChannel", kTransportAddress), Optional("mediaGuaranteedDelivery", kBoolean),
    Optional("mediaControlChannel", kTransportAddress), Optional("mediaControlGuaranteedDelivery", kBoolean));
inline constexpr Choice kMediaPacketization{Names("h261aVideoPacketization"), kExtensions,
                                            Field("rtpPayloadType", kRtpPayloadType)};
inline constexpr Sequence kH2250ChannelParameters{
    kNonStandardList,
    Field("sessionID", kUint8),
    Optional("associatedSessionID", kNonZero8),
    kMediaAddresses,
    Optional("silenceSuppression", kBoolean),
    Optional("destination", kTerminalLabel),
    Optional("dynamicRTPPayloadType", kDynamicPayloadType),
    Optional("mediaPacketization", kMediaPacketization),
    kExtensions,
    Field("transportCapability", kTransportCapability),
    Field("redundancyEncoding", kRedundancyEncoding),
    Field("source", kTerminalLabel),
};

inline constexpr auto kOverH222 = Field("h222LogicalChannelParameters", kH222ChannelParameters);
inline constexpr auto kOverH223 = Field("h223LogicalChannelParameters", kH223Parameters);
inline constexpr auto kOverV76 = Field("v76LogicalChannelParameters", kV76ChannelParameters);
inline constexpr auto kOverH2250 = Field("h2250LogicalChannelParameters", kH2250ChannelParameters);

inline constexpr Choice kDistribution{Names("unicast", "multicast"), kExtensions};
inline constexpr Choice kNetworkAddress{
    Field("q2931Address", kQ2931Address),
    Field("e164Address", Digits("#*,0123456789", 1, 128)),
    Field("localAreaAddress", kTransportAddress),
    kExtensions,
};
inline constexpr Choice kT120SetupProcedure{Names("originateCall", "waitForCall", "issueQuery"), kExtensions};
inline constexpr Sequence kNetworkAccessParameters{
    Optional("distribution", kDistribution),
    Field("networkAddress", kNetworkAddress),
    Booleans("associateConference"),
    Optional("externalReference", Octets(1, 255)),
    kExtensions,
    Field("t120SetupProcedure", kT120SetupProcedure),
};

inline constexpr auto kForwardChannel = Field("forwardLogicalChannelNumber", kChannelNumber);
inline constexpr Choice kForwardMultiplex{kOverH222,   kOverH223,  kOverV76,
                                          kExtensions, kOverH2250, Names("none")};
inline constexpr Sequence kForwardParameters{
    Optional("portNumber", kUint16),
    Field("dataType", kDataType),
    Field("multiplexParameters", kForwardMultiplex),
    kExtensions,
    Each(kChannelNumber, "forwardLogicalChannelDependency", "replacementFor"),
};
inline constexpr Choice kReverseMultiplex{kOverH223, kOverV76, kExtensions, kOverH2250};
inline constexpr Sequence kReverseParameters{
    Field("dataType", kDataType),
    Optional("multiplexParameters", kReverseMultiplex),
    kExtensions,
    Each(kChannelNumber, "reverseLogicalChannelDependency", "replacementFor"),
};
inline constexpr Sequence kOpenLogicalChannel{
    kForwardChannel,
    Field("forwardLogicalChannelParameters", kForwardParameters),
    Optional("reverseLogicalChannelParameters", kReverseParameters),
    kExtensions,
    Field("separateStack", kNetworkAccessParameters),
    Field("encryptionSync", kEncryptionSync),
    kGenericInformation,
};

inline constexpr Choice kReverseAckMultiplex{kOverH222, kExtensions, kOverH2250};
inline constexpr Sequence kReverseAckParameters{
    Field("reverseLogicalChannelNumber", kChannelNumber),
    Optional("portNumber", kUint16),
    Optional("multiplexParameters", kReverseAckMultiplex),
    kExtensions,
    Field("replacementFor", kChannelNumber),
};
inline constexpr Sequence kH2250AckParameters{
    kNonStandardList,
    Optional("sessionID", kNonZero8),
    EachOptional(kTransportAddress, "mediaChannel", "mediaControlChannel"),
    Optional("dynamicRTPPayloadType", kDynamicPayloadType),
    kExtensions,
    Booleans("flowControlToZero"),
    Field("portNumber", kUint16),
    Field("multiplePayloadStream", kMultiplePayloadStream),
};
inline constexpr Choice kForwardAckMultiplex{Field("h2250LogicalChannelAckParameters", kH2250AckParameters),
                                             kExtensions};
inline constexpr Sequence kOpenLogicalChannelAck{
    kForwardChannel,
    Optional("reverseLogicalChannelParameters", kReverseAckParameters),
    kExtensions,
    Field("separateStack", kNetworkAccessParameters),
    Field("forwardMultiplexAckParameters", kForwardAckMultiplex),
    Field("encryptionSync", kEncryptionSync),
    kGenericInformation,
};

inline constexpr Choice kOpenRejectCause{
    Names("unspecified", "unsuitableReverseParameters", "dataTypeNotSupported", "dataTypeNotAvailable",
          "unknownDataType", "dataTypeALCombinationNotSupported"),
    kExtensions,
    Names("multicastChannelNotAllowed", "insufficientBandwidth", "separateStackEstablishmentFailed",
          "invalidSessionID", "masterSlaveConflict", "waitForCommunicationMode", "invalidDependentChannel",
          "replacementForRejected", "securityDenied", "qoSControlNotSupported"),
};
inline constexpr Sequence kOpenLogicalChannelReject{kForwardChannel, Field("cause", kOpenRejectCause),
                                                    kExtensions, kGenericInformation};
inline constexpr Sequence kOpenLogicalChannelConfirm{kForwardChannel, kExtensions, kGenericInformation};

inline constexpr Choice kCloseSource{Names("user", "lcse")};
inline constexpr Choice kCloseReason{Names("unknown", "reopen", "reservationFailure"), kExtensions,
                                     Field("networkErrorCode", kUint8)};
inline constexpr Sequence kCloseLogicalChannel{kForwardChannel, Field("source", kCloseSource), kExtensions,
                                               Field("reason", kCloseReason)};
inline constexpr Choice kCloseRequestReason{Names("unknown", "normal", "reopen", "reservationFailure"),
                                            kExtensions, Field("networkErrorCode", kUint8)};
inline constexpr Sequence kRequestChannelClose{kForwardChannel, kExtensions,
                                               Field("qosCapability", kQosCapability),
                                               Field("reason", kCloseRequestReason)};
inline constexpr Choice kCloseRejectCause{Names("unspecified"), kExtensions};
inline constexpr Sequence kRequestChannelCloseReject{kForwardChannel, Field("cause", kCloseRejectCause),
                                                     kExtensions};
inline constexpr Sequence kForwardChannelOnly{kForwardChannel, kExtensions};

inline constexpr auto kPlainModes = Join(kNonStandard, Field("videoMode", kVideoMode),
                                         Field("audioMode", kAudioMode), Field("dataMode", kDataMode));
inline constexpr Choice kSecuredModeType{kPlainModes, kExtensions};
inline constexpr Sequence kH235Mode{kSecurity, Field("mediaMode", kSecuredModeType), kExtensions};

extern const Type kAnyModeType;
inline constexpr Sequence kFecMode{Field("protectedElement", Reference(kAnyModeType)), kFecScheme,
                                   kExtensions};
inline constexpr Sequence kFecModeOnSamePort{Field("protectedType", Reference(kAnyModeType)), kExtensions};
inline constexpr Choice kFecModeStream{Field("differentPort", kFecOnOtherPort),
                                       Field("samePort", kFecModeOnSamePort), kExtensions};
inline constexpr Choice kFecModeTransport{Names("redundancyEncoding"),
                                          Field("separateStream", kFecModeStream), kExtensions};
inline constexpr Sequence kRfc2733Mode{Field("mode", kFecModeTransport), kExtensions};
inline constexpr Choice kDeprecatedFecMode{Field("rfc2733Mode", kRfc2733Mode), kExtensions};
inline constexpr Sequence kPayloadMode{Field("type", Reference(kAnyModeType)), kExtensions};
inline constexpr Sequence kMultiplePayloadMode{Field("elements", ListOf(kPayloadMode)), kExtensions};
inline constexpr Choice kRedundantModeType{kPlainModes, Field("encryptionMode", kEncryptionMode),
                                           Field("h235Mode", kH235Mode), kExtensions,
                                           Field("fecMode", kFecMode)};
inline constexpr Sequence kRedundantModeElement{Field("type", kRedundantModeType), kExtensions};
inline constexpr Sequence kRedundantMode{kRedundancyMethod, Field("primary", kRedundantModeElement),
                                         Field("secondary", ListOf(kRedundantModeElement)), kExtensions};
inline constexpr Choice kModeType{
    kPlainModes,
    Field("encryptionMode", kEncryptionMode),
    kExtensions,
    Field("h235Mode", kH235Mode),
    Field("multiplexedStreamMode", kMultiplexedStreamParameter),
    Field("redundancyEncodingDTMode", kRedundantMode),
    Field("multiplePayloadStreamMode", kMultiplePayloadMode),
    Field("depFecMode", kDeprecatedFecMode),
    Field("fecMode", kFecMode),
};
inline constexpr Type kAnyModeType = kModeType;

inline constexpr auto kChannel = Field("logicalChannelNumber", kChannelNumber);
inline constexpr Sequence kChannelOnly{kChannel, kExtensions};
inline constexpr Choice kSecondaryMode{kNonStandard, Field("audioData", kAudioMode), kExtensions};
inline constexpr Sequence kRedundancyEncodingMode{kRedundancyMethod,
                                                  Optional("secondaryEncoding", kSecondaryMode), kExtensions};
inline constexpr Sequence kH2250ModeParameters{Optional("redundancyEncodingMode", kRedundancyEncodingMode),
                                               kExtensions};
inline constexpr Sequence kModeElement{
    Field("type", kModeType),
    Optional("h223ModeParameters", kH223Parameters),
    kExtensions,
    Field("v76ModeParameters", kV76ModeParameters),
    Field("h2250ModeParameters", kH2250ModeParameters),
    Field("genericModeParameters", kGenericCapability),
    Field("multiplexedStreamModeParameters", kChannelOnly),
    kChannel,
};
inline constexpr Type kModeDescription = ListOf(kModeElement, 1, 256);
inline constexpr Sequence kRequestMode{
    kSequenceNumber, Field("requestedModes", ListOf(kModeDescription, 1, 256)), kExtensions};
inline constexpr Choice kModeResponse{Names("willTransmitMostPreferredMode", "willTransmitLessPreferredMode"),
                                      kExtensions};
inline constexpr Sequence kRequestModeAck{kSequenceNumber, Field("response", kModeResponse), kExtensions};
inline constexpr Choice kModeRejectCause{Names("modeUnavailable", "multipointConstraint", "requestDenied"),
                                         kExtensions};
inline constexpr Sequence kRequestModeReject{kSequenceNumber, Field("cause", kModeRejectCause), kExtensions};

inline constexpr Sequence kChannelRate{kSequenceNumber, kChannel, Field("maximumBitRate", kUint32),
                                       kExtensions};
inline constexpr Choice kRateRejectReason{Names("undefinedReason", "insufficientResources"), kExtensions};
inline constexpr Sequence kChannelRateReject{kSequenceNumber, kChannel,
                                             Field("rejectReason", kRateRejectReason),
                                             Optional("currentMaximumBitRate", kUint32), kExtensions};

}  // namespace tamsor::decode::h245
