#pragma once

#include "libs/decode/h323/syntax/h245_common.h"

// H.245: the multiplexes other than that of H.225.0, namely H.222.0 over ATM, H.223 and V.76.
namespace tamsor::decode::h245 {

constexpr auto ClockRecoveries(const Type& type) {
    return Each(type, "nullClockRecovery", "srtsClockRecovery", "adaptiveClockRecovery");
}

constexpr auto ErrorCorrections(const Type& type) {
    return Each(type, "nullErrorCorrection", "longInterleaver", "shortInterleaver", "errorCorrectionOnly");
}

inline constexpr auto kCellFilling = Booleans("structuredDataTransfer", "partiallyFilledCells");
inline constexpr auto kAal1Options =
    Join(ClockRecoveries(kBoolean), ErrorCorrections(kBoolean), kCellFilling);
inline constexpr Sequence kAal1Capability{kAal1Options, kExtensions};
inline constexpr Sequence kAal1ViaGateway{Field("gatewayAddress", ListOf(kQ2931Address, 1, 256)),
                                          kAal1Options, kExtensions};
inline constexpr Sequence kAal5{Each(kUint16, "forwardMaximumSDUSize", "backwardMaximumSDUSize"),
                                kExtensions};
inline constexpr Sequence kBitRateRange{Each(kNonZero16, "lowerBitRate", "higherBitRate")};
inline constexpr Choice kBitRateType{Field("singleBitRate", kNonZero16),
                                     Field("rangeOfBitRates", kBitRateRange)};
inline constexpr Sequence kAvailableBitRates{Field("type", kBitRateType), kExtensions};
inline constexpr Sequence kVcCapability{
    Optional("aal1", kAal1Capability),
    Optional("aal5", kAal5),
    Booleans("transportStream", "programStream"),
    Field("availableBitRates", kAvailableBitRates),
    kExtensions,
    Field("aal1ViaGateway", kAal1ViaGateway),
};
inline constexpr Sequence kH222Capability{Field("numberOfVCs", kCount256),
                                          Field("vcCapability", ListOf(kVcCapability)), kExtensions};
inline constexpr Sequence kH222ChannelParameters{
    Field("resourceID", kUint16),
    Field("subChannelID", Integer(0, 8191)),
    Optional("pcr-pid", Integer(0, 8191)),
    EachOptional(kOctets, "programDescriptors", "streamDescriptors"),
    kExtensions,
};

inline constexpr Choice kClockRecovery{ClockRecoveries(kNull), kExtensions};
inline constexpr Choice kErrorCorrection{ErrorCorrections(kNull), kExtensions};
inline constexpr Sequence kAal1{Field("clockRecovery", kClockRecovery),
                                Field("errorCorrection", kErrorCorrection), kCellFilling, kExtensions};
inline constexpr Choice kAal{Field("aal1", kAal1), Field("aal5", kAal5), kExtensions};
inline constexpr Choice kAtmMultiplex{Names("noMultiplex", "transportStream", "programStream"), kExtensions};
inline constexpr auto kAtmBitRate =
    Join(Field("bitRate", kNonZero16), Booleans("bitRateLockedToPCRClock", "bitRateLockedToNetworkClock"));
inline constexpr Sequence kAtmReverseParameters{kAtmBitRate, Field("multiplex", kAtmMultiplex), kExtensions};
inline constexpr auto kAtmCircuit =
    Join(Field("resourceID", kUint16), kAtmBitRate, Field("aal", kAal), Field("multiplex", kAtmMultiplex));
inline constexpr Sequence kNewAtmVcCommand{kAtmCircuit, Field("reverseParameters", kAtmReverseParameters),
                                           kExtensions};
inline constexpr Sequence kNewAtmVcIndication{kAtmCircuit, kExtensions,
                                              Field("reverseParameters", kAtmReverseParameters)};

inline constexpr Sequence kEnhancedMultiplexTable{
    Field("maximumNestingDepth", Integer(1, 15)),
    Each(Integer(2, 255), "maximumElementListSize", "maximumSubElementListSize"), kExtensions};
inline constexpr Choice kMultiplexTableCapability{Names("basic"), Field("enhanced", kEnhancedMultiplexTable)};
inline constexpr Sequence kMobileOperation{
    Booleans("modeChangeCapability", "h223AnnexA", "h223AnnexADoubleFlag", "h223AnnexB",
             "h223AnnexBwithHeader"),
    kExtensions};
inline constexpr Sequence kH223AnnexCCapability{
    Booleans("videoWithAL1M", "videoWithAL2M", "videoWithAL3M", "audioWithAL1M", "audioWithAL2M",
             "audioWithAL3M", "dataWithAL1M", "dataWithAL2M", "dataWithAL3M", "alpduInterleaving"),
    Each(kUint16, "maximumAL1MPDUSize", "maximumAL2MSDUSize", "maximumAL3MSDUSize"),
    kExtensions,
    Booleans("rsCodeCapability"),
};
inline constexpr Sequence kMobileMultilinkFrame{
    Field("maximumSampleSize", kNonZero8), Field("maximumPayloadLength", Integer(1, 65025)), kExtensions};
inline constexpr Sequence kH223Capability{
    Booleans("transportWithI-frames", "videoWithAL1", "videoWithAL2", "videoWithAL3", "audioWithAL1",
             "audioWithAL2", "audioWithAL3", "dataWithAL1", "dataWithAL2", "dataWithAL3"),
    Each(kUint16, "maximumAl2SDUSize", "maximumAl3SDUSize"),
    Field("maximumDelayJitter", Integer(0, 1023)),
    Field("h223MultiplexTableCapability", kMultiplexTableCapability),
    kExtensions,
    Booleans("maxMUXPDUSizeCapability", "nsrpSupport"),
    Field("mobileOperationTransmitCapability", kMobileOperation),
    Field("h223AnnexCCapability", kH223AnnexCCapability),
    Field("bitRate", Integer(1, 19200)),
    Field("mobileMultilinkFrameCapability", kMobileMultilinkFrame),
};

inline constexpr Choice kRetransmissions{Field("finite", Integer(0, 16)), Names("infinite"), kExtensions};
inline constexpr Sequence kArqParameters{Field("numberOfRetransmissions", kRetransmissions),
                                         Field("sendBufferSize", kUint24), kExtensions};
inline constexpr Choice kArqType{Names("noArq"), Each(kArqParameters, "typeIArq", "typeIIArq"), kExtensions};
inline constexpr Choice kH223CrcLength{Names("crc4bit", "crc12bit", "crc20bit", "crc28bit"), kExtensions,
                                       Names("crc8bit", "crc16bit", "crc32bit", "crcNotUsed")};
inline constexpr auto kMobileProtection =
    Join(Field("crcLength", kH223CrcLength), Field("rcpcCodeRate", Integer(8, 32)),
         Field("arqType", kArqType), Booleans("alpduInterleaving"));
inline constexpr Choice kTransferMode{Names("framed", "unframed"), kExtensions};
inline constexpr Choice kHeaderFec{Names("sebch16-7", "golay24-12"), kExtensions};
inline constexpr Choice kAl2HeaderFec{Names("sebch16-5", "golay24-12"), kExtensions};
inline constexpr Sequence kAl1M{
    Field("transferMode", kTransferMode),
    Field("headerFEC", kHeaderFec),
    kMobileProtection,
    Booleans("alsduSplitting"),
    kExtensions,
    Field("rsCodeCorrection", Integer(0, 127)),
};
inline constexpr Sequence kAl2M{Field("headerFEC", kAl2HeaderFec), Booleans("alpduInterleaving"),
                                kExtensions};
inline constexpr Sequence kAl3M{Field("headerFormat", kHeaderFec), kMobileProtection, kExtensions,
                                Field("rsCodeCorrection", Integer(0, 127))};
inline constexpr Sequence kAl3{Field("controlFieldOctets", Integer(0, 2)), Field("sendBufferSize", kUint24)};
inline constexpr Choice kAdaptationLayerType{
    kNonStandard,
    Names("al1Framed", "al1NotFramed", "al2WithoutSequenceNumbers", "al2WithSequenceNumbers"),
    Field("al3", kAl3),
    kExtensions,
    Field("al1M", kAl1M),
    Field("al2M", kAl2M),
    Field("al3M", kAl3M),
};
inline constexpr Sequence kH223Parameters{Field("adaptationLayerType", kAdaptationLayerType),
                                          Booleans("segmentableFlag"), kExtensions};

inline constexpr Choice kH223ModeChange{
    Names("toLevel0", "toLevel1", "toLevel2", "toLevel2withOptionalHeader"), kExtensions};
inline constexpr Choice kDoubleFlag{Names("start", "stop"), kExtensions};
inline constexpr Choice kH223Reconfiguration{Field("h223ModeChange", kH223ModeChange),
                                             Field("h223AnnexADoubleFlag", kDoubleFlag), kExtensions};

extern const Type kSubElementList;
inline constexpr Choice kMultiplexElementType{Field("logicalChannelNumber", kUint16),
                                              Field("subElementList", Reference(kSubElementList))};
inline constexpr Choice kRepeatCount{Field("finite", kNonZero16), Names("untilClosingFlag")};
inline constexpr Sequence kMultiplexElement{Field("type", kMultiplexElementType),
                                            Field("repeatCount", kRepeatCount)};
inline constexpr Type kSubElementList = ListOf(kMultiplexElement, 2, 255);

inline constexpr Type kEntryNumber = Integer(1, 15);
inline constexpr Type kEntryNumbers = ListOf(kEntryNumber, 1, 15);
inline constexpr Sequence kEntryDescriptor{Field("multiplexTableEntryNumber", kEntryNumber),
                                           Optional("elementList", ListOf(kMultiplexElement, 1, 256))};
inline constexpr Sequence kMultiplexEntrySend{
    kSequenceNumber, Field("multiplexEntryDescriptors", ListOf(kEntryDescriptor, 1, 15)), kExtensions};
inline constexpr Sequence kMultiplexEntrySendAck{
    kSequenceNumber, Field("multiplexTableEntryNumber", kEntryNumbers), kExtensions};
inline constexpr Choice kEntrySendCause{Names("unspecifiedCause", "descriptorTooComplex"), kExtensions};
inline constexpr Sequence kEntrySendRejection{Field("multiplexTableEntryNumber", kEntryNumber),
                                              Field("cause", kEntrySendCause), kExtensions};
inline constexpr Sequence kMultiplexEntrySendReject{
    kSequenceNumber, Field("rejectionDescriptions", ListOf(kEntrySendRejection, 1, 15)), kExtensions};
inline constexpr Sequence kMultiplexEntrySendRelease{Field("multiplexTableEntryNumber", kEntryNumbers),
                                                     kExtensions};
inline constexpr Sequence kRequestedEntries{Field("entryNumbers", kEntryNumbers), kExtensions};
inline constexpr Choice kEntryRequestCause{Names("unspecifiedCause"), kExtensions};
inline constexpr Sequence kEntryRequestRejection{Field("multiplexTableEntryNumber", kEntryNumber),
                                                 Field("cause", kEntryRequestCause), kExtensions};
inline constexpr Sequence kRequestMultiplexEntryReject{
    Field("entryNumbers", kEntryNumbers),
    Field("rejectionDescriptions", ListOf(kEntryRequestRejection, 1, 15)), kExtensions};

inline constexpr Choice kMultiplexFormat{kNonStandard, Field("h222Capability", kH222Capability),
                                         Field("h223Capability", kH223Capability), kExtensions};
inline constexpr auto kMultiplexedStream =
    Join(Field("multiplexFormat", kMultiplexFormat), Booleans("controlOnMuxStream"));
inline constexpr Sequence kMultiplexedStreamParameter{kMultiplexedStream, kExtensions};
inline constexpr Sequence kMultiplexedStreamCapability{
    kMultiplexedStream, Optional("capabilityOnMuxStream", ListOf(kAlternativeCapabilitySet, 1, 256)),
    kExtensions};

inline constexpr Sequence kV75Capability{Booleans("audioHeader"), kExtensions};
inline constexpr Sequence kV76Capability{
    Booleans("suspendResumeCapabilitywAddress", "suspendResumeCapabilitywoAddress", "rejCapability",
             "sREJCapability", "mREJCapability", "crc8bitCapability", "crc16bitCapability",
             "crc32bitCapability", "uihCapability"),
    Field("numOfDLCS", Integer(2, 8191)),
    Booleans("twoOctetAddressFieldCapability", "loopBackTestCapability"),
    Field("n401Capability", Integer(1, 4095)),
    Field("maxWindowSizeCapability", Integer(1, 127)),
    Field("v75Capability", kV75Capability),
    kExtensions,
};
inline constexpr Choice kV76CrcLength{Names("crc8bit", "crc16bit", "crc32bit"), kExtensions};
inline constexpr Sequence kV76HdlcParameters{Field("crcLength", kV76CrcLength),
                                             Field("n401", Integer(1, 4095)),
                                             Booleans("loopbackTestProcedure"), kExtensions};
inline constexpr Choice kSuspendResume{
    Names("noSuspendResume", "suspendResumewAddress", "suspendResumewoAddress"), kExtensions};
inline constexpr Choice kV76Recovery{Names("rej", "sREJ", "mSREJ"), kExtensions};
inline constexpr Sequence kV76ErrorRecovery{Field("windowSize", Integer(1, 127)),
                                            Field("recovery", kV76Recovery), kExtensions};
inline constexpr Choice kV76Mode{Field("eRM", kV76ErrorRecovery), Names("uNERM"), kExtensions};
inline constexpr Sequence kV75Parameters{Booleans("audioHeaderPresent"), kExtensions};
inline constexpr Sequence kV76ChannelParameters{
    Field("hdlcParameters", kV76HdlcParameters),
    Field("suspendResume", kSuspendResume),
    Booleans("uIH"),
    Field("mode", kV76Mode),
    Field("v75Parameters", kV75Parameters),
    kExtensions,
};
inline constexpr Choice kV76ModeParameters{Names("suspendResumewAddress", "suspendResumewoAddress"),
                                           kExtensions};

}  // namespace tamsor::decode::h245
