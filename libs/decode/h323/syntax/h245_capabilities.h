#pragma once

#include "libs/decode/h323/syntax/h245_audio_data.h"
#include "libs/decode/h323/syntax/h245_multiplex.h"
#include "libs/decode/h323/syntax/h245_video.h"

// H.245: the exchange of terminal capabilities.
namespace tamsor::decode::h245 {

inline constexpr Sequence kCompressedAal5{Booleans("variable-delta"), kExtensions};
inline constexpr Choice kMediaTransportType{Names("ip-UDP", "ip-TCP", "atm-AAL5-UNIDIR", "atm-AAL5-BIDIR"),
                                            kExtensions, Field("atm-AAL5-compressed", kCompressedAal5)};
inline constexpr Sequence kMediaChannelCapability{Optional("mediaTransport", kMediaTransportType),
                                                  kExtensions};
inline constexpr Sequence kTransportCapability{
    kOptionalNonStandard,
    Optional("qOSCapabilities", ListOf(kQosCapability, 1, 256)),
    Optional("mediaChannelCapabilities", ListOf(kMediaChannelCapability, 1, 256)),
    kExtensions,
};

inline constexpr Type kThreadNumber = Integer(0, 15);
inline constexpr Sequence kThreadFrames{Field("threadNumber", kThreadNumber),
                                        Field("frameSequence", ListOf(kUint8, 1, 256)), kExtensions};
inline constexpr Choice kFrameToThreadMapping{Names("roundrobin"),
                                              Field("custom", ListOf(kThreadFrames, 1, 256)), kExtensions};
inline constexpr Sequence kH263Redundancy{
    Field("numberOfThreads", Integer(1, 16)),
    Field("framesBetweenSyncPoints", kCount256),
    Field("frameToThreadMapping", kFrameToThreadMapping),
    Optional("containedThreads", ListOf(kThreadNumber, 1, 256)),
    kExtensions,
};
inline constexpr Choice kRedundancyEncodingMethod{kNonStandard, Names("rtpAudioRedundancyEncoding"),
                                                  kExtensions,
                                                  Field("rtpH263VideoRedundancyEncoding", kH263Redundancy)};
inline constexpr auto kRedundancyMethod = Field("redundancyEncodingMethod", kRedundancyEncodingMethod);
inline constexpr Sequence kRedundancyCapability{
    kRedundancyMethod, Field("primaryEncoding", kCapabilityNumber),
    Optional("secondaryEncoding", ListOf(kCapabilityNumber, 1, 256)), kExtensions};

inline constexpr Choice kPayloadDescriptor{Field("nonStandardIdentifier", kNonStandardParameter),
                                           Field("rfc-number", ExtensibleInteger(1, 32768)),
                                           Field("oid", kOid), kExtensions};
inline constexpr Sequence kRtpPayloadType{Field("payloadDescriptor", kPayloadDescriptor),
                                          Optional("payloadType", kPayloadType), kExtensions};
inline constexpr Sequence kMediaPacketizationCapability{
    Booleans("h261aVideoPacketization"), kExtensions,
    Field("rtpPayloadType", ListOf(kRtpPayloadType, 1, 256))};

inline constexpr Sequence kMediaDistributionCapability{
    Booleans("centralizedControl", "distributedControl", "centralizedAudio", "distributedAudio",
             "centralizedVideo", "distributedVideo"),
    EachOptional(ListOf(kDataCapability), "centralizedData", "distributedData"),
    kExtensions,
};
inline constexpr Sequence kMultipointCapability{
    Booleans("multicastCapability", "multiUniCastConference"),
    Field("mediaDistributionCapability", ListOf(kMediaDistributionCapability)), kExtensions};
inline constexpr Sequence kMcCapability{Booleans("centralizedConferenceMC", "decentralizedConferenceMC"),
                                        kExtensions};
inline constexpr Sequence kH2250Capability{
    Field("maximumAudioDelayJitter", Integer(0, 1023)),
    Each(kMultipointCapability, "receiveMultipointCapability", "transmitMultipointCapability",
         "receiveAndTransmitMultipointCapability"),
    Field("mcCapability", kMcCapability),
    Booleans("rtcpVideoControlCapability"),
    Field("mediaPacketizationCapability", kMediaPacketizationCapability),
    kExtensions,
    Field("transportCapability", kTransportCapability),
    Field("redundancyEncodingCapability", ListOf(kRedundancyCapability, 1, 256)),
    Booleans("logicalChannelSwitchingCapability", "t120DynamicPortCapability"),
};
inline constexpr Choice kMultiplexCapability{
    kNonStandard,
    Field("h222Capability", kH222Capability),
    Field("h223Capability", kH223Capability),
    Field("v76Capability", kV76Capability),
    kExtensions,
    Field("h2250Capability", kH2250Capability),
    Field("genericMultiplexCapability", kGenericCapability),
};

inline constexpr Sequence kH233ReceiveCapability{Field("h233IVResponseTime", kUint8), kExtensions};
inline constexpr Sequence kConferenceCapability{
    Optional("nonStandardData", ListOf(kNonStandardParameter)),
    Booleans("chairControlCapability"),
    kExtensions,
    Booleans("videoIndicateMixingCapability", "multipointVisualizationCapability"),
};
inline constexpr Sequence kH235SecurityCapability{kSecurity, Field("mediaCapability", kCapabilityNumber),
                                                  kExtensions};
inline constexpr auto kPlainStrings = Names("basicString", "iA5String", "generalString");
inline constexpr auto kEncryptedStrings =
    Names("encryptedBasicString", "encryptedIA5String", "encryptedGeneralString");
inline constexpr Choice kUserInputCapability{
    Field("nonStandard", ListOf(kNonStandardParameter, 1, 16)),
    kPlainStrings,
    Names("dtmf", "hookflash"),
    kExtensions,
    Names("extendedAlphanumeric"),
    kEncryptedStrings,
    Names("secureDTMF"),
    Field("genericUserInputCapability", kGenericCapability),
};
inline constexpr Sequence kTelephonyEventCapability{Field("dynamicRTPPayloadType", kDynamicPayloadType),
                                                    Field("audioTelephoneEvent", TextOctets()), kExtensions};
inline constexpr Sequence kToneCapability{Field("dynamicRTPPayloadType", kDynamicPayloadType), kExtensions};
inline constexpr Sequence kMultiplePayloadCapability{
    Field("capabilities", ListOf(kAlternativeCapabilitySet, 1, 256)), kExtensions};

inline constexpr Sequence kSeparateStreamCapability{Booleans("separatePort", "samePort"), kExtensions};
inline constexpr Sequence kRfc2733Capability{Booleans("redundancyEncoding"),
                                             Field("separateStream", kSeparateStreamCapability), kExtensions};
inline constexpr Choice kDeprecatedFecCapability{Field("rfc2733", kRfc2733Capability), kExtensions};
inline constexpr Choice kRfc2733Format{
    Each(Integer(1, kNoUpperBound), "rfc2733rfc2198", "rfc2733sameport", "rfc2733diffport")};
inline constexpr auto kFecScheme =
    Join(Optional("fecScheme", kOid), Optional("rfc2733Format", kRfc2733Format));
inline constexpr Sequence kFecCapability{Field("protectedCapability", kCapabilityNumber), kFecScheme,
                                         kExtensions};

inline constexpr Choice kCapability{
    kNonStandard,
    Each(kVideoCapability, "receiveVideoCapability", "transmitVideoCapability",
         "receiveAndTransmitVideoCapability"),
    Each(kAudioCapability, "receiveAudioCapability", "transmitAudioCapability",
         "receiveAndTransmitAudioCapability"),
    Each(kDataCapability, "receiveDataApplicationCapability", "transmitDataApplicationCapability",
         "receiveAndTransmitDataApplicationCapability"),
    Booleans("h233EncryptionTransmitCapability"),
    Field("h233EncryptionReceiveCapability", kH233ReceiveCapability),
    kExtensions,
    Field("conferenceCapability", kConferenceCapability),
    Field("h235SecurityCapability", kH235SecurityCapability),
    Field("maxPendingReplacementFor", kUint8),
    Each(kUserInputCapability, "receiveUserInputCapability", "transmitUserInputCapability",
         "receiveAndTransmitUserInputCapability"),
    Field("genericControlCapability", kGenericCapability),
    Each(kMultiplexedStreamCapability, "receiveMultiplexedStreamCapability",
         "transmitMultiplexedStreamCapability", "receiveAndTransmitMultiplexedStreamCapability"),
    Field("receiveRTPAudioTelephonyEventCapability", kTelephonyEventCapability),
    Field("receiveRTPAudioToneCapability", kToneCapability),
    Field("depFecCapability", kDeprecatedFecCapability),
    Field("multiplePayloadStreamCapability", kMultiplePayloadCapability),
    Field("fecCapability", kFecCapability),
    Field("redundancyEncodingCap", kRedundancyCapability),
    Field("oneOfCapabilities", kAlternativeCapabilitySet),
};

inline constexpr Sequence kCapabilityTableEntry{Field("capabilityTableEntryNumber", kCapabilityNumber),
                                                Optional("capability", kCapability)};
inline constexpr Sequence kCapabilityDescriptor{
    Field("capabilityDescriptorNumber", kUint8),
    Optional("simultaneousCapabilities", ListOf(kAlternativeCapabilitySet, 1, 256))};
inline constexpr Sequence kTerminalCapabilitySet{
    kSequenceNumber,
    Field("protocolIdentifier", kOid),
    Optional("multiplexCapability", kMultiplexCapability),
    Optional("capabilityTable", ListOf(kCapabilityTableEntry, 1, 256)),
    Optional("capabilityDescriptors", ListOf(kCapabilityDescriptor, 1, 256)),
    kExtensions,
    kGenericInformation,
};
inline constexpr Sequence kTerminalCapabilitySetAck{kSequenceNumber, kExtensions, kGenericInformation};
inline constexpr Choice kTableCapacityExceeded{Field("highestEntryNumberProcessed", kCapabilityNumber),
                                               Names("noneProcessed")};
inline constexpr Choice kCapabilityRejectCause{
    Names("unspecified", "undefinedTableEntryUsed", "descriptorCapacityExceeded"),
    Field("tableEntryCapacityExceeded", kTableCapacityExceeded), kExtensions};
inline constexpr Sequence kTerminalCapabilitySetReject{
    kSequenceNumber, Field("cause", kCapabilityRejectCause), kExtensions, kGenericInformation};
inline constexpr Sequence kTerminalCapabilitySetRelease{kExtensions, kGenericInformation};

inline constexpr Sequence kSpecificCapabilityRequest{
    Booleans("multiplexCapability"),
    Optional("capabilityTableEntryNumbers", ListOf(kCapabilityNumber, 1, 65535)),
    Optional("capabilityDescriptorNumbers", ListOf(kUint8, 1, 256)),
    kExtensions,
};
inline constexpr Choice kSendTerminalCapabilitySet{Field("specificRequest", kSpecificCapabilityRequest),
                                                   Names("genericRequest"), kExtensions};

}  // namespace tamsor::decode::h245
