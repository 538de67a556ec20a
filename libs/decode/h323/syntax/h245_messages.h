#pragma once

#include "libs/decode/h323/syntax/h245_conference.h"

// H.245: the smaller procedures, and the requests, responses, commands and indications that name them all.
namespace tamsor::decode::h245 {

inline constexpr Sequence kMasterSlaveDetermination{Field("terminalType", kUint8),
                                                    Field("statusDeterminationNumber", kUint24), kExtensions};
inline constexpr Choice kMasterSlaveDecision{Names("master", "slave")};
inline constexpr Sequence kMasterSlaveAck{Field("decision", kMasterSlaveDecision), kExtensions};
inline constexpr Choice kMasterSlaveRejectCause{Names("identicalNumbers"), kExtensions};
inline constexpr Sequence kMasterSlaveReject{Field("cause", kMasterSlaveRejectCause), kExtensions};

inline constexpr Sequence kRoundTripDelay{kSequenceNumber, kExtensions};

inline constexpr Choice kLoopType{Names("systemLoop"),
                                  Each(kChannelNumber, "mediaLoop", "logicalChannelLoop"), kExtensions};
inline constexpr Sequence kMaintenanceLoop{Field("type", kLoopType), kExtensions};
inline constexpr Choice kLoopRejectCause{Names("canNotPerformLoop"), kExtensions};
inline constexpr Sequence kMaintenanceLoopReject{Field("type", kLoopType), Field("cause", kLoopRejectCause),
                                                 kExtensions};

inline constexpr Sequence kEncryptionAlgorithmId{Field("h233AlgorithmIdentifier", kUint8),
                                                 Field("associatedAlgorithm", kNonStandardParameter)};
inline constexpr Choice kEncryptionCommand{Field("encryptionSE", kOctets), Names("encryptionIVRequest"),
                                           Field("encryptionAlgorithmID", kEncryptionAlgorithmId),
                                           kExtensions};

inline constexpr Choice kScope{kChannel, Field("resourceID", kUint16), Names("wholeMultiplex")};
inline constexpr Choice kRestriction{Field("maximumBitRate", kUint24), Names("noRestriction")};
inline constexpr Sequence kFlowControl{Field("scope", kScope), Field("restriction", kRestriction),
                                       kExtensions};

inline constexpr Choice kGstnOptions{Names("telephonyMode", "v8bis", "v34DSVD", "v34DuplexFAX", "v34H324"),
                                     kExtensions};
inline constexpr Choice kIsdnOptions{Names("telephonyMode", "v140", "terminalOnHold"), kExtensions};
inline constexpr Choice kEndSessionCommand{kNonStandard,
                                           Names("disconnect"),
                                           Field("gstnOptions", kGstnOptions),
                                           kExtensions,
                                           Field("isdnOptions", kIsdnOptions),
                                           kGenericInformation};

inline constexpr Sequence kFastUpdateGob{Field("firstGOB", Integer(0, 17)),
                                         Field("numberOfGOBs", Integer(1, 18))};
inline constexpr Sequence kFastUpdateMb{Optional("firstGOB", kUint8), Optional("firstMB", Integer(1, 8192)),
                                        Field("numberOfMBs", Integer(1, 8192)), kExtensions};
inline constexpr Sequence kKeyProtectionMethod{Booleans("secureChannel", "sharedSecret", "certProtectedKey"),
                                               kExtensions};
inline constexpr Sequence kEncryptionUpdateRequest{Optional("keyProtectionMethod", kKeyProtectionMethod),
                                                   kExtensions, Field("synchFlag", kUint8)};
inline constexpr Choice kProgressions{
    Names("doOneProgression", "doContinuousProgressions", "doOneIndependentProgression",
          "doContinuousIndependentProgressions"),
    kExtensions};
inline constexpr Sequence kProgressiveRefinement{Field("repeatCount", kProgressions), kExtensions};
inline constexpr auto kMacroblocks = Each(Integer(1, 9216), "firstMB", "numberOfMBs");
inline constexpr Sequence kBadMacroblocks{kMacroblocks, Field("temporalReference", Integer(0, 1023)),
                                          kExtensions};
inline constexpr Choice kPictureReference{Field("pictureNumber", Integer(0, 1023)),
                                          Field("longTermPictureIndex", kUint8), kExtensions};
inline constexpr Sequence kLostPartialPicture{Field("pictureReference", kPictureReference), kMacroblocks,
                                              kExtensions};
inline constexpr Sequence kEncryptionUpdateCommand{Field("encryptionSync", kEncryptionSync),
                                                   Optional("multiplePayloadStream", kMultiplePayloadStream),
                                                   kExtensions};
inline constexpr Sequence kEncryptionUpdateAck{Field("synchFlag", kUint8), kExtensions};
inline constexpr Choice kMiscellaneousCommandType{
    Names("equaliseDelay", "zeroDelay", "multipointModeCommand", "cancelMultipointModeCommand",
          "videoFreezePicture", "videoFastUpdatePicture"),
    Field("videoFastUpdateGOB", kFastUpdateGob),
    Field("videoTemporalSpatialTradeOff", Integer(0, 31)),
    Names("videoSendSyncEveryGOB", "videoSendSyncEveryGOBCancel"),
    kExtensions,
    Field("videoFastUpdateMB", kFastUpdateMb),
    Field("maxH223MUXPDUsize", kNonZero16),
    Field("encryptionUpdate", kEncryptionSync),
    Field("encryptionUpdateRequest", kEncryptionUpdateRequest),
    Names("switchReceiveMediaOff", "switchReceiveMediaOn"),
    Field("progressiveRefinementStart", kProgressiveRefinement),
    Names("progressiveRefinementAbortOne", "progressiveRefinementAbortContinuous"),
    Field("videoBadMBs", kBadMacroblocks),
    Field("lostPicture", ListOf(kPictureReference)),
    Field("lostPartialPicture", kLostPartialPicture),
    Field("recoveryReferencePicture", ListOf(kPictureReference)),
    Field("encryptionUpdateCommand", kEncryptionUpdateCommand),
    Field("encryptionUpdateAck", kEncryptionUpdateAck),
};
inline constexpr Choice kUpdateDirection{Names("masterToSlave", "slaveToMaster"), kExtensions};
inline constexpr Sequence kMiscellaneousCommand{kChannel, Field("type", kMiscellaneousCommandType),
                                                kExtensions, Field("direction", kUpdateDirection)};

inline constexpr Sequence kUndecodedMacroblocks{Each(Integer(1, 8192), "firstMB", "numberOfMBs"),
                                                Field("temporalReference", kUint8), kExtensions};
inline constexpr Choice kMiscellaneousIndicationType{
    Names("logicalChannelActive", "logicalChannelInactive", "multipointConference",
          "cancelMultipointConference", "multipointZeroComm", "cancelMultipointZeroComm",
          "multipointSecondaryStatus", "cancelMultipointSecondaryStatus", "videoIndicateReadyToActivate"),
    Field("videoTemporalSpatialTradeOff", Integer(0, 31)),
    kExtensions,
    Field("videoNotDecodedMBs", kUndecodedMacroblocks),
    Field("transportCapability", kTransportCapability),
};
inline constexpr Sequence kMiscellaneousIndication{kChannel, Field("type", kMiscellaneousIndicationType),
                                                   kExtensions};

inline constexpr Sequence kJitterIndication{
    Field("scope", kScope),
    Field("estimatedReceivedJitterMantissa", Integer(0, 3)),
    Field("estimatedReceivedJitterExponent", Integer(0, 7)),
    Optional("skippedFrameCount", Integer(0, 15)),
    Optional("additionalDecoderBuffer", Integer(0, 262143)),
    kExtensions,
};
inline constexpr auto kChannelPair = Each(kChannelNumber, "logicalChannelNumber1", "logicalChannelNumber2");
inline constexpr Sequence kH223Skew{kChannelPair, Field("skew", Integer(0, 4095)), kExtensions};
inline constexpr Sequence kH2250MaximumSkew{kChannelPair, Field("maximumSkew", Integer(0, 4095)),
                                            kExtensions};
inline constexpr Sequence kMcLocation{Field("signalAddress", kTransportAddress), kExtensions};
inline constexpr Sequence kVendorIdentification{
    Field("vendor", kNonStandardIdentifier),
    EachOptional(TextOctets(1, 256), "productNumber", "versionNumber"), kExtensions};
inline constexpr Choice kUnsupportedCause{Names("syntaxError", "semanticError", "unknownFunction"),
                                          kExtensions};
inline constexpr Sequence kFunctionNotSupported{Field("cause", kUnsupportedCause),
                                                Optional("returnedFunction", kOctets), kExtensions};

inline constexpr Sequence kCipherParams{Optional("iv8", FixedOctets(8)), Optional("iv16", FixedOctets(16)),
                                        Optional("iv", kOctets), kExtensions};
inline constexpr Choice kUserInputSupport{kNonStandard, kPlainStrings, kExtensions, kEncryptedStrings};
inline constexpr Sequence kSignalTiming{EachOptional(kUint32, "timestamp", "expirationTime"), kChannel,
                                        kExtensions};
inline constexpr Sequence kSignal{
    Field("signalType", Ascii(1, 1)),
    Optional("duration", kNonZero16),
    Optional("rtp", kSignalTiming),
    kExtensions,
    Names("rtpPayloadIndication"),
    Field("paramS", kCipherParams),
    Field("encryptedSignalType", FixedOctets(1)),
    Field("algorithmOID", kOid),
};
inline constexpr Sequence kSignalUpdate{Field("duration", kNonZero16), Optional("rtp", kChannelOnly),
                                        kExtensions};
inline constexpr Sequence kEncryptedAlphanumeric{
    Field("algorithmOID", kOid), Optional("paramS", kCipherParams), Field("encrypted", kOctets), kExtensions};
inline constexpr Sequence kExtendedAlphanumeric{Field("alphanumeric", TextOctets()),
                                                Optional("rtpPayloadIndication", kNull), kExtensions,
                                                Field("encryptedAlphanumeric", kEncryptedAlphanumeric)};
inline constexpr Choice kUserInput{
    kNonStandard,
    Field("alphanumeric", TextOctets()),
    kExtensions,
    Field("userInputSupportIndication", kUserInputSupport),
    Field("signal", kSignal),
    Field("signalUpdate", kSignalUpdate),
    Field("extendedAlphanumeric", kExtendedAlphanumeric),
    Field("encryptedAlphanumeric", kEncryptedAlphanumeric),
    kGenericInformation,
};

inline constexpr Choice kRequest{
    kNonStandardFunction,
    Field("masterSlaveDetermination", kMasterSlaveDetermination),
    Field("terminalCapabilitySet", kTerminalCapabilitySet),
    Field("openLogicalChannel", kOpenLogicalChannel),
    Field("closeLogicalChannel", kCloseLogicalChannel),
    Field("requestChannelClose", kRequestChannelClose),
    Field("multiplexEntrySend", kMultiplexEntrySend),
    Field("requestMultiplexEntry", kRequestedEntries),
    Field("requestMode", kRequestMode),
    Field("roundTripDelayRequest", kRoundTripDelay),
    Field("maintenanceLoopRequest", kMaintenanceLoop),
    kExtensions,
    Field("communicationModeRequest", kEmpty),
    Field("conferenceRequest", kConferenceRequest),
    Field("multilinkRequest", kMultilinkRequest),
    Field("logicalChannelRateRequest", kChannelRate),
    Field("genericRequest", kGenericMessage),
};

inline constexpr Choice kResponse{
    kNonStandardFunction,
    Field("masterSlaveDeterminationAck", kMasterSlaveAck),
    Field("masterSlaveDeterminationReject", kMasterSlaveReject),
    Field("terminalCapabilitySetAck", kTerminalCapabilitySetAck),
    Field("terminalCapabilitySetReject", kTerminalCapabilitySetReject),
    Field("openLogicalChannelAck", kOpenLogicalChannelAck),
    Field("openLogicalChannelReject", kOpenLogicalChannelReject),
    Each(kForwardChannelOnly, "closeLogicalChannelAck", "requestChannelCloseAck"),
    Field("requestChannelCloseReject", kRequestChannelCloseReject),
    Field("multiplexEntrySendAck", kMultiplexEntrySendAck),
    Field("multiplexEntrySendReject", kMultiplexEntrySendReject),
    Field("requestMultiplexEntryAck", kRequestedEntries),
    Field("requestMultiplexEntryReject", kRequestMultiplexEntryReject),
    Field("requestModeAck", kRequestModeAck),
    Field("requestModeReject", kRequestModeReject),
    Field("roundTripDelayResponse", kRoundTripDelay),
    Field("maintenanceLoopAck", kMaintenanceLoop),
    Field("maintenanceLoopReject", kMaintenanceLoopReject),
    kExtensions,
    Field("communicationModeResponse", kCommunicationModeResponse),
    Field("conferenceResponse", kConferenceResponse),
    Field("multilinkResponse", kMultilinkResponse),
    Field("logicalChannelRateAcknowledge", kChannelRate),
    Field("logicalChannelRateReject", kChannelRateReject),
    Field("genericResponse", kGenericMessage),
};

inline constexpr Choice kCommand{
    kNonStandardFunction,
    Field("maintenanceLoopOffCommand", kEmpty),
    Field("sendTerminalCapabilitySet", kSendTerminalCapabilitySet),
    Field("encryptionCommand", kEncryptionCommand),
    Field("flowControlCommand", kFlowControl),
    Field("endSessionCommand", kEndSessionCommand),
    Field("miscellaneousCommand", kMiscellaneousCommand),
    kExtensions,
    Field("communicationModeCommand", kCommunicationModeCommand),
    Field("conferenceCommand", kConferenceCommand),
    Field("h223MultiplexReconfiguration", kH223Reconfiguration),
    Field("newATMVCCommand", kNewAtmVcCommand),
    Field("mobileMultilinkReconfigurationCommand", kMobileMultilinkCommand),
    Field("genericCommand", kGenericMessage),
};

inline constexpr auto kFunctions =
    Join(Field("request", kRequest), Field("response", kResponse), Field("command", kCommand));
inline constexpr Choice kFunctionNotUnderstood{kFunctions};

inline constexpr Choice kIndication{
    kNonStandardFunction,
    Field("functionNotUnderstood", kFunctionNotUnderstood),
    Field("masterSlaveDeterminationRelease", kEmpty),
    Field("terminalCapabilitySetRelease", kTerminalCapabilitySetRelease),
    Field("openLogicalChannelConfirm", kOpenLogicalChannelConfirm),
    Field("requestChannelCloseRelease", kForwardChannelOnly),
    Field("multiplexEntrySendRelease", kMultiplexEntrySendRelease),
    Field("requestMultiplexEntryRelease", kRequestedEntries),
    Field("requestModeRelease", kEmpty),
    Field("miscellaneousIndication", kMiscellaneousIndication),
    Field("jitterIndication", kJitterIndication),
    Field("h223SkewIndication", kH223Skew),
    Field("newATMVCIndication", kNewAtmVcIndication),
    Field("userInput", kUserInput),
    kExtensions,
    Field("h2250MaximumSkewIndication", kH2250MaximumSkew),
    Field("mcLocationIndication", kMcLocation),
    Field("conferenceIndication", kConferenceIndication),
    Field("vendorIdentification", kVendorIdentification),
    Field("functionNotSupported", kFunctionNotSupported),
    Field("multilinkIndication", kMultilinkIndication),
    Field("logicalChannelRateRelease", kEmpty),
    Field("flowControlIndication", kFlowControl),
    Field("mobileMultilinkReconfigurationIndication", kMobileMultilinkIndication),
    Field("genericIndication", kGenericMessage),
};

inline constexpr Choice kMessage{kFunctions, Field("indication", kIndication), kExtensions};

}  // namespace tamsor::decode::h245
