#pragma once

#include "libs/decode/per/types.h"

// H.245: numbers, addresses, generic parameters and quality of service, used throughout the protocol.
namespace tamsor::decode::h245 {

using namespace per;

inline constexpr Type kCount256 = Integer(1, 256);
inline constexpr Type kChannelNumber = kNonZero16;
inline constexpr Type kCapabilityNumber = kNonZero16;
inline constexpr Type kPayloadType = Integer(0, 127);
inline constexpr Type kDynamicPayloadType = Integer(96, 127);
inline constexpr Type kUint24 = Integer(0, 0xFFFFFF);
inline constexpr Type kAlternativeCapabilitySet = ListOf(kCapabilityNumber, 1, 256);
inline constexpr std::string_view kNumericAlphabet = " 0123456789";

inline constexpr auto kSequenceNumber = Field("sequenceNumber", kUint8);
inline constexpr Sequence kEmpty{kExtensions};

inline constexpr Sequence kH221NonStandard{Each(kUint8, "t35CountryCode", "t35Extension"),
                                           Field("manufacturerCode", kUint16)};
inline constexpr Choice kNonStandardIdentifier{Field("object", kOid),
                                               Field("h221NonStandard", kH221NonStandard)};
inline constexpr Sequence kNonStandardParameter{Field("nonStandardIdentifier", kNonStandardIdentifier),
                                                Field("data", kOctets)};
inline constexpr Sequence kNonStandardMessage{Field("nonStandardData", kNonStandardParameter), kExtensions};
inline constexpr auto kNonStandard = Field("nonStandard", kNonStandardParameter);
inline constexpr auto kOptionalNonStandard = Optional("nonStandard", kNonStandardParameter);
inline constexpr auto kNonStandardData = Optional("nonStandardData", kNonStandardParameter);

inline constexpr Sequence kTerminalLabel{Each(Integer(0, 192), "mcuNumber", "terminalNumber"), kExtensions};

inline constexpr Sequence kIpAddress{Field("network", kIpv4), Field("tsapIdentifier", kUint16), kExtensions};
inline constexpr Sequence kIp6Address{Field("network", kIpv6), Field("tsapIdentifier", kUint16), kExtensions};
inline constexpr Sequence kIpxAddress{Field("node", FixedOctets(6)), Field("netnum", FixedOctets(4)),
                                      Field("tsapIdentifier", FixedOctets(2)), kExtensions};
inline constexpr Choice kRouting{Names("strict", "loose")};
inline constexpr Sequence kIpSourceRouteAddress{
    Field("routing", kRouting),
    Field("network", kIpv4),
    Field("tsapIdentifier", kUint16),
    Field("route", ListOf(kIpv4)),
    kExtensions,
};
inline constexpr auto kOtherAddresses =
    Join(Field("nsap", Octets(1, 20)), Field("nonStandardAddress", kNonStandardParameter));
inline constexpr Choice kUnicastAddress{
    Field("iPAddress", kIpAddress),
    Field("iPXAddress", kIpxAddress),
    Field("iP6Address", kIp6Address),
    Field("netBios", FixedOctets(16)),
    Field("iPSourceRouteAddress", kIpSourceRouteAddress),
    kExtensions,
    kOtherAddresses,
};
inline constexpr Choice kMulticastAddress{Field("iPAddress", kIpAddress), Field("iP6Address", kIp6Address),
                                          kExtensions, kOtherAddresses};
inline constexpr Choice kTransportAddress{Field("unicastAddress", kUnicastAddress),
                                          Field("multicastAddress", kMulticastAddress), kExtensions};

inline constexpr Choice kQ2931Number{Field("internationalNumber", Digits(kNumericAlphabet, 1, 16)),
                                     Field("nsapAddress", Octets(1, 20)), kExtensions};
inline constexpr Sequence kQ2931Address{Field("address", kQ2931Number), Optional("subaddress", Octets(1, 20)),
                                        kExtensions};

inline constexpr auto kPrivateIdentifiers =
    Join(Field("h221NonStandard", kNonStandardParameter), Field("uuid", FixedOctets(16)),
         Field("domainBased", Ascii(1, 64)));
inline constexpr Choice kCapabilityIdentifier{Field("standard", kOid), kPrivateIdentifiers, kExtensions};
inline constexpr Choice kParameterIdentifier{Field("standard", Integer(0, 127)), kPrivateIdentifiers,
                                             kExtensions};

extern const Type kGenericParameters;
inline constexpr Choice kParameterValue{
    Names("logical"),
    Field("booleanArray", kUint8),
    Each(kUint16, "unsignedMin", "unsignedMax"),
    Each(kUint32, "unsigned32Min", "unsigned32Max"),
    Field("octetString", kOctets),
    Field("genericParameter", Reference(kGenericParameters)),
    kExtensions,
};
inline constexpr Sequence kGenericParameter{
    Field("parameterIdentifier", kParameterIdentifier),
    Field("parameterValue", kParameterValue),
    Optional("supersedes", ListOf(kParameterIdentifier)),
    kExtensions,
};
inline constexpr Type kGenericParameters = ListOf(kGenericParameter);

inline constexpr Sequence kGenericMessage{
    Field("messageIdentifier", kCapabilityIdentifier),
    Optional("subMessageIdentifier", Integer(0, 127)),
    Optional("messageContent", kGenericParameters),
    kExtensions,
};
inline constexpr auto kGenericInformation = Field("genericInformation", ListOf(kGenericMessage));

inline constexpr Sequence kV42bis{Field("numberOfCodewords", Integer(1, 65536)),
                                  Field("maximumStringLength", kCount256), kExtensions};
inline constexpr Choice kCompressionType{Field("v42bis", kV42bis), kExtensions};
inline constexpr Choice kV76Compression{
    Each(kCompressionType, "transmitCompression", "receiveCompression", "transmitAndReceiveCompression"),
    kExtensions};
inline constexpr Choice kDataProtocolCapability{
    kNonStandard,
    Names("v14buffered", "v42lapm", "hdlcFrameTunnelling", "h310SeparateVCStack", "h310SingleVCStack",
          "transparent"),
    kExtensions,
    Names("segmentationAndReassembly", "hdlcFrameTunnelingwSAR", "v120", "separateLANStack"),
    Field("v76wCompression", kV76Compression),
    Names("tcp", "udp"),
};

inline constexpr Sequence kGenericCapability{
    Field("capabilityIdentifier", kCapabilityIdentifier),
    Optional("maxBitRate", kUint32),
    EachOptional(kGenericParameters, "collapsing", "nonCollapsing"),
    Optional("nonCollapsingRaw", kOctets),
    Optional("transport", kDataProtocolCapability),
    kExtensions,
};

inline constexpr Choice kQosMode{Names("guaranteedQOS", "controlledLoad"), kExtensions};
inline constexpr Sequence kRsvpParameters{
    Optional("qosMode", kQosMode),
    EachOptional(kNonZero32, "tokenRate", "bucketSize", "peakRate", "minPoliced", "maxPktSize"), kExtensions};
inline constexpr Sequence kAtmParameters{Field("maxNTUSize", kUint16),
                                         Booleans("atmUBR", "atmrtVBR", "atmnrtVBR", "atmABR", "atmCBR"),
                                         kExtensions};
inline constexpr Sequence kGenericTransportParameters{
    kNonStandardData, EachOptional(kNonZero32, "averageRate", "burst", "peakRate", "maxPktSize"),
    kExtensions};
inline constexpr Sequence kServicePriorityValue{Optional("nonStandardParameter", kNonStandardParameter),
                                                kExtensions, Field("value", kUint8)};
inline constexpr Sequence kServicePriority{
    kNonStandardData,
    Booleans("servicePrioritySignalled"),
    Optional("servicePriorityValue", kServicePriorityValue),
    kExtensions,
    Field("serviceClass", Integer(0, 4095)),
    Field("serviceSubclass", kUint8),
};
inline constexpr Sequence kAuthorizationParameters{kNonStandardData, kExtensions};
inline constexpr Choice kQosType{Names("desired", "required"), kExtensions};
inline constexpr Choice kQosClass{Names("class0", "class1", "class2", "class3", "class4", "class5"),
                                  kExtensions};
inline constexpr Sequence kQosDescriptor{kNonStandardData, Field("qosType", kQosType),
                                         Field("qosClass", kQosClass), kExtensions};
inline constexpr Sequence kQosCapability{
    kNonStandardData,
    Optional("rsvpParameters", kRsvpParameters),
    Optional("atmParameters", kAtmParameters),
    kExtensions,
    Booleans("localQoS"),
    Field("genericTransportParameters", kGenericTransportParameters),
    Field("servicePriority", kServicePriority),
    Field("authorizationParameter", kAuthorizationParameters),
    Field("qosDescriptor", kQosDescriptor),
    Field("dscpValue", Integer(0, 63)),
};

inline constexpr Choice kMediaEncryptionAlgorithm{kNonStandard, Field("algorithm", kOid), kExtensions};
inline constexpr Sequence kAuthenticationCapability{kOptionalNonStandard, kExtensions,
                                                    Field("antiSpamAlgorithm", kOid)};
inline constexpr Sequence kIntegrityCapability{kOptionalNonStandard, kExtensions};
inline constexpr Sequence kSecurityCapabilities{
    Optional("encryptionCapability", ListOf(kMediaEncryptionAlgorithm, 1, 256)),
    Optional("authenticationCapability", kAuthenticationCapability),
    Optional("integrityCapability", kIntegrityCapability),
    kExtensions,
    Field("genericH235SecurityCapability", kGenericCapability),
};
inline constexpr auto kSecurity = Field("encryptionAuthenticationAndIntegrity", kSecurityCapabilities);
inline constexpr Choice kEncryptionMode{kNonStandard, Names("h233Encryption"), kExtensions};
inline constexpr Sequence kEscrowData{Field("escrowID", kOid), Field("escrowValue", Bits(1, 65535)),
                                      kExtensions};
inline constexpr Sequence kEncryptionSync{
    kOptionalNonStandard,
    Field("synchFlag", kUint8),
    Field("h235Key", Octets(1, 65535)),
    Optional("escrowentry", ListOf(kEscrowData, 1, 256)),
    kExtensions,
    Field("genericParameter", kGenericParameter),
};

}  // namespace tamsor::decode::h245
