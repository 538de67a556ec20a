#pragma once

#include "libs/decode/h323/syntax/h245_common.h"

// H.245: capabilities and modes of audio and of data applications, fax among them.
namespace tamsor::decode::h245 {

constexpr auto G711AndG722(const Type& type) {
    return Each(type, "g711Alaw64k", "g711Alaw56k", "g711Ulaw64k", "g711Ulaw56k", "g722-64k", "g722-56k",
                "g722-48k");
}

inline constexpr auto kG7231Framing =
    Join(Field("maxAl-sduAudioFrames", kCount256), Booleans("silenceSuppression"));
inline constexpr Sequence kG7231Capability{kG7231Framing};
inline constexpr Choice kG7231Mode{Names("noSilenceSuppressionLowRate", "noSilenceSuppressionHighRate",
                                         "silenceSuppressionLowRate", "silenceSuppressionHighRate")};
inline constexpr Sequence kG7231AnnexCRates{
    Each(Integer(27, 78), "highRateMode0", "highRateMode1"),
    Each(Integer(23, 66), "lowRateMode0", "lowRateMode1"),
    Each(Integer(6, 17), "sidMode0", "sidMode1"),
    kExtensions,
};
inline constexpr Sequence kG7231AnnexCCapability{
    kG7231Framing, Optional("g723AnnexCAudioMode", kG7231AnnexCRates), kExtensions};
inline constexpr Sequence kG7231AnnexCMode{kG7231Framing, Field("g723AnnexCAudioMode", kG7231AnnexCRates),
                                           kExtensions};

inline constexpr auto kG729AnnexB = Each(kCount256, "g729wAnnexB", "g729AnnexAwAnnexB");
inline constexpr Sequence kG729Extensions{
    Optional("audioUnit", kCount256),
    Booleans("annexA", "annexB", "annexD", "annexE", "annexF", "annexG", "annexH"), kExtensions};

inline constexpr Sequence kGsmCapability{Field("audioUnitSize", kCount256),
                                         Booleans("comfortNoise", "scrambled"), kExtensions};
inline constexpr auto kGsmRates = Each(kGsmCapability, "gsmFullRate", "gsmHalfRate", "gsmEnhancedFullRate");

// A capability has a flag for each MPEG option, where a mode chooses one of them.
constexpr auto MpegLayers(const Type& type) {
    return Each(type, "audioLayer1", "audioLayer2", "audioLayer3");
}

constexpr auto MpegLowRates(const Type& type) {
    return Each(type, "audioSampling16k", "audioSampling22k05", "audioSampling24k");
}

constexpr auto MpegRates(const Type& type) {
    return Each(type, "audioSampling32k", "audioSampling44k1", "audioSampling48k");
}

constexpr auto MpegSurround(const Type& type) {
    return Each(type, "threeChannels2-1", "threeChannels3-0", "fourChannels2-0-2-0", "fourChannels2-2",
                "fourChannels3-1", "fiveChannels3-0-2-0", "fiveChannels3-2");
}

inline constexpr auto kMpegStereo = Names("singleChannel", "twoChannelStereo", "twoChannelDual");
inline constexpr Choice kMpegLayer{MpegLayers(kNull)};

inline constexpr Sequence kIs11172AudioCapability{MpegLayers(kBoolean), MpegRates(kBoolean),
                                                  Booleans("singleChannel", "twoChannels"),
                                                  Field("bitRate", Integer(1, 448)), kExtensions};
inline constexpr Choice kIs11172Sampling{MpegRates(kNull)};
inline constexpr Choice kIs11172Channels{kMpegStereo};
inline constexpr Sequence kIs11172AudioMode{
    Field("audioLayer", kMpegLayer),
    Field("audioSampling", kIs11172Sampling),
    Field("multichannelType", kIs11172Channels),
    Field("bitRate", Integer(1, 448)),
    kExtensions,
};

inline constexpr auto kIs13818Options =
    Join(Booleans("lowFrequencyEnhancement", "multilingual"), Field("bitRate", Integer(1, 1130)));
inline constexpr Sequence kIs13818AudioCapability{MpegLayers(kBoolean),
                                                  MpegLowRates(kBoolean),
                                                  MpegRates(kBoolean),
                                                  Booleans("singleChannel", "twoChannels"),
                                                  MpegSurround(kBoolean),
                                                  kIs13818Options,
                                                  kExtensions};
inline constexpr Choice kIs13818Sampling{MpegLowRates(kNull), MpegRates(kNull)};
inline constexpr Choice kIs13818Channels{kMpegStereo, MpegSurround(kNull)};
inline constexpr Sequence kIs13818AudioMode{
    Field("audioLayer", kMpegLayer),
    Field("audioSampling", kIs13818Sampling),
    Field("multichannelType", kIs13818Channels),
    kIs13818Options,
    kExtensions,
};

extern const Type kAnyAudioCapability;
inline constexpr Sequence kVbdCapability{Field("type", Reference(kAnyAudioCapability)), kExtensions};
inline constexpr Sequence kTelephonyEvents{Field("audioTelephoneEvent", TextOctets()), kExtensions};
inline constexpr Choice kAudioCapability{
    kNonStandard,
    G711AndG722(kCount256),
    Field("g7231", kG7231Capability),
    Each(kCount256, "g728", "g729", "g729AnnexA"),
    Field("is11172AudioCapability", kIs11172AudioCapability),
    Field("is13818AudioCapability", kIs13818AudioCapability),
    kExtensions,
    kG729AnnexB,
    Field("g7231AnnexCCapability", kG7231AnnexCCapability),
    kGsmRates,
    Field("genericAudioCapability", kGenericCapability),
    Field("g729Extensions", kG729Extensions),
    Field("vbd", kVbdCapability),
    Field("audioTelephonyEvent", kTelephonyEvents),
    Field("audioTone", kEmpty),
};
inline constexpr Type kAnyAudioCapability = kAudioCapability;

extern const Type kAnyAudioMode;
inline constexpr Sequence kVbdMode{Field("type", Reference(kAnyAudioMode)), kExtensions};
inline constexpr Choice kAudioMode{
    kNonStandard,
    G711AndG722(kNull),
    Names("g728", "g729", "g729AnnexA"),
    Field("g7231", kG7231Mode),
    Field("is11172AudioMode", kIs11172AudioMode),
    Field("is13818AudioMode", kIs13818AudioMode),
    kExtensions,
    kG729AnnexB,
    Field("g7231AnnexCMode", kG7231AnnexCMode),
    kGsmRates,
    Field("genericAudioMode", kGenericCapability),
    Field("g729Extensions", kG729Extensions),
    Field("vbd", kVbdMode),
};
inline constexpr Type kAnyAudioMode = kAudioMode;

inline constexpr Choice kT38RateManagement{Names("localTCF", "transferredTCF"), kExtensions};
inline constexpr Choice kT38ErrorCorrection{Names("t38UDPFEC", "t38UDPRedundancy"), kExtensions};
inline constexpr Sequence kT38UdpOptions{EachOptional(Integer(), "t38FaxMaxBuffer", "t38FaxMaxDatagram"),
                                         Field("t38FaxUdpEC", kT38ErrorCorrection)};
inline constexpr Sequence kT38TcpOptions{Booleans("t38TCPBidirectionalMode"), kExtensions};
inline constexpr Sequence kT38FaxProfile{
    Booleans("fillBitRemoval", "transcodingJBIG", "transcodingMMR"),
    kExtensions,
    Field("version", kUint8),
    Field("t38FaxRateManagement", kT38RateManagement),
    Field("t38FaxUdpOptions", kT38UdpOptions),
    Field("t38FaxTcpOptions", kT38TcpOptions),
};
inline constexpr auto kT38Parameters =
    Join(Field("t38FaxProtocol", kDataProtocolCapability), Field("t38FaxProfile", kT38FaxProfile));
inline constexpr Sequence kT38Fax{kT38Parameters};

inline constexpr Sequence kT84Restricted{
    Booleans("qcif", "cif", "ccir601Seq", "ccir601Prog", "hdtvSeq", "hdtvProg", "g3FacsMH200x100",
             "g3FacsMH200x200", "g4FacsMMR200x100", "g4FacsMMR200x200", "jbig200x200Seq", "jbig200x200Prog",
             "jbig300x300Seq", "jbig300x300Prog", "digPhotoLow", "digPhotoMedSeq", "digPhotoMedProg",
             "digPhotoHighSeq", "digPhotoHighProg"),
    kExtensions};
inline constexpr Choice kT84Profile{Names("t84Unrestricted"), Field("t84Restricted", kT84Restricted)};
inline constexpr Sequence kT84{Field("t84Protocol", kDataProtocolCapability),
                               Field("t84Profile", kT84Profile)};
inline constexpr Sequence kNlpid{Field("nlpidProtocol", kDataProtocolCapability),
                                 Field("nlpidData", kOctets)};

constexpr auto DataApplications(const Type& t84, const char* generic) {
    return Join(kNonStandard, Each(kDataProtocolCapability, "t120", "dsm-cc", "userData"), Field("t84", t84),
                Each(kDataProtocolCapability, "t434", "h224"), Field("nlpid", kNlpid), Names("dsvdControl"),
                Field("h222DataPartitioning", kDataProtocolCapability), kExtensions,
                Each(kDataProtocolCapability, "t30fax", "t140"), Field("t38fax", kT38Fax),
                Field(generic, kGenericCapability));
}

inline constexpr Choice kDataApplication{DataApplications(kT84, "genericDataCapability")};
inline constexpr Sequence kDataCapability{Field("application", kDataApplication),
                                          Field("maxBitRate", kUint32), kExtensions};
inline constexpr Choice kDataModeApplication{DataApplications(kDataProtocolCapability, "genericDataMode")};
inline constexpr Sequence kDataMode{Field("application", kDataModeApplication), Field("bitRate", kUint32),
                                    kExtensions};

}  // namespace tamsor::decode::h245
