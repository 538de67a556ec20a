#pragma once

#include "libs/decode/h323/syntax/h245_common.h"

// H.245: video capabilities and modes.
namespace tamsor::decode::h245 {

inline constexpr Type kVideoBitRate = Integer(1, 19200);

inline constexpr Sequence kH261Capability{
    EachOptional(Integer(1, 4), "qcifMPI", "cifMPI"),
    Booleans("temporalSpatialTradeOffCapability"),
    Field("maxBitRate", kVideoBitRate),
    Booleans("stillImageTransmission"),
    kExtensions,
    Booleans("videoBadMBsCap"),
};
inline constexpr Choice kH261Resolution{Names("qcif", "cif")};
inline constexpr Sequence kH261Mode{Field("resolution", kH261Resolution), Field("bitRate", kVideoBitRate),
                                    Booleans("stillImageTransmission"), kExtensions};

// MPEG-1 and MPEG-2 differ only in what they call the frame rate.
constexpr auto MpegLimits(const char* frameRate) {
    return Join(Optional("videoBitRate", Integer(0, 1073741823)),
                Optional("vbvBufferSize", Integer(0, 262143)),
                EachOptional(Integer(0, 16383), "samplesPerLine", "linesPerFrame"),
                Optional(frameRate, Integer(0, 15)), Optional("luminanceSampleRate", kUint32));
}

constexpr auto H262Profiles(const Type& type) {
    return Each(type, "profileAndLevel-SPatML", "profileAndLevel-MPatLL", "profileAndLevel-MPatML",
                "profileAndLevel-MPatH-14", "profileAndLevel-MPatHL", "profileAndLevel-SNRatLL",
                "profileAndLevel-SNRatML", "profileAndLevel-SpatialatH-14", "profileAndLevel-HPatML",
                "profileAndLevel-HPatH-14", "profileAndLevel-HPatHL");
}

inline constexpr Sequence kH262Capability{H262Profiles(kBoolean), MpegLimits("framesPerSecond"), kExtensions,
                                          Booleans("videoBadMBsCap")};
inline constexpr Choice kH262Profile{H262Profiles(kNull), kExtensions};
inline constexpr Sequence kH262Mode{Field("profileAndLevel", kH262Profile), MpegLimits("framesPerSecond"),
                                    kExtensions};

inline constexpr Sequence kIs11172VideoCapability{Booleans("constrainedBitstream"), MpegLimits("pictureRate"),
                                                  kExtensions, Booleans("videoBadMBsCap")};
inline constexpr Sequence kIs11172VideoMode{Booleans("constrainedBitstream"), MpegLimits("pictureRate"),
                                            kExtensions};

constexpr auto PictureIntervals(std::int64_t longest) {
    return EachOptional(Integer(1, longest), "sqcifMPI", "qcifMPI", "cifMPI", "cif4MPI", "cif16MPI");
}

inline constexpr auto kSlowPictureIntervals = EachOptional(Integer(1, 3600), "slowSqcifMPI", "slowQcifMPI",
                                                           "slowCifMPI", "slowCif4MPI", "slowCif16MPI");
inline constexpr auto kH263BasicModes =
    Booleans("unrestrictedVector", "arithmeticCoding", "advancedPrediction", "pbFrames");
inline constexpr auto kH263Warping =
    Booleans("dynamicPictureResizingByFour", "dynamicPictureResizingSixteenthPel", "dynamicWarpingHalfPel",
             "dynamicWarpingSixteenthPel");
inline constexpr auto kH263Slices =
    Booleans("slicesInOrder-NonRect", "slicesInOrder-Rect", "slicesNoOrder-NonRect", "slicesNoOrder-Rect");
inline constexpr auto kPictureClock =
    Join(Field("clockConversionCode", Integer(1000, 1001)), Field("clockDivisor", Integer(1, 127)));

inline constexpr Sequence kTransparencyParameters{Field("presentationOrder", kCount256),
                                                  Each(Integer(-262144, 262143), "offset-x", "offset-y"),
                                                  Each(kNonZero8, "scale-x", "scale-y"), kExtensions};

inline constexpr Sequence kAdditionalPictureMemory{
    EachOptional(kCount256, "sqcifAdditionalPictureMemory", "qcifAdditionalPictureMemory",
                 "cifAdditionalPictureMemory", "cif4AdditionalPictureMemory", "cif16AdditionalPictureMemory",
                 "bigCpfAdditionalPictureMemory"),
    kExtensions};
inline constexpr Choice kVideoBackChannel{
    Names("none", "ackMessageOnly", "nackMessageOnly", "ackOrNackMessageOnly", "ackAndNackMessage"),
    kExtensions};
inline constexpr Sequence kSubPictureRemoval{Field("mpuHorizMBs", Integer(1, 128)),
                                             Field("mpuVertMBs", Integer(1, 72)),
                                             Field("mpuTotalNumber", Integer(1, 65536)), kExtensions};
inline constexpr Sequence kEnhancedReferencePicture{
    Optional("subPictureRemovalParameters", kSubPictureRemoval), kExtensions};
inline constexpr Sequence kRefPictureSelection{
    Optional("additionalPictureMemory", kAdditionalPictureMemory),
    Booleans("videoMux"),
    Field("videoBackChannelSend", kVideoBackChannel),
    kExtensions,
    Field("enhancedReferencePicSelect", kEnhancedReferencePicture),
};

inline constexpr Sequence kCustomPictureClockFrequency{kPictureClock, PictureIntervals(2048), kExtensions};
inline constexpr Sequence kCustomPictureClock{kPictureClock, Field("customMPI", Integer(1, 2048)),
                                              kExtensions};
inline constexpr Sequence kCustomPictureInterval{Optional("standardMPI", Integer(1, 31)),
                                                 Optional("customPCF", ListOf(kCustomPictureClock, 1, 16)),
                                                 kExtensions};
inline constexpr Type kPixelAspectCode = Integer(1, 14);
inline constexpr Sequence kPixelAspectRatio{Each(kNonZero8, "width", "height"), kExtensions};
inline constexpr Choice kPixelAspectInformation{
    Booleans("anyPixelAspectRatio"), Field("pixelAspectCode", ListOf(kPixelAspectCode, 1, 14)),
    Field("extendedPAR", ListOf(kPixelAspectRatio, 1, 256)), kExtensions};
inline constexpr Sequence kCustomPictureFormat{
    Each(Integer(1, 2048), "maxCustomPictureWidth", "maxCustomPictureHeight", "minCustomPictureWidth",
         "minCustomPictureHeight"),
    Field("mPI", kCustomPictureInterval),
    Field("pixelAspectInformation", kPixelAspectInformation),
    kExtensions,
};

inline constexpr Sequence kH263Version3Options{
    Booleans("dataPartitionedSlices", "fixedPointIDCT0", "interlacedFields", "currentPictureHeaderRepetition",
             "previousPictureHeaderRepetition", "nextPictureHeaderRepetition", "pictureNumber",
             "spareReferencePictures"),
    kExtensions};
inline constexpr Sequence kH263ModeComboFlags{
    kH263BasicModes,
    Booleans("advancedIntraCodingMode", "deblockingFilterMode", "unlimitedMotionVectors"),
    kH263Slices,
    Booleans("improvedPBFramesMode", "referencePicSelect"),
    kH263Warping,
    Booleans("reducedResolutionUpdate", "independentSegmentDecoding", "alternateInterVLCMode",
             "modifiedQuantizationMode"),
    kExtensions,
    Booleans("enhancedReferencePicSelect"),
    Field("h263Version3Options", kH263Version3Options),
};
inline constexpr Sequence kH263ModeCombos{Field("h263VideoUncoupledModes", kH263ModeComboFlags),
                                          Field("h263VideoCoupledModes", ListOf(kH263ModeComboFlags, 1, 16)),
                                          kExtensions};

inline constexpr Sequence kH263Options{
    Booleans("advancedIntraCodingMode", "deblockingFilterMode", "improvedPBFramesMode",
             "unlimitedMotionVectors", "fullPictureFreeze", "partialPictureFreezeAndRelease",
             "resizingPartPicFreezeAndRelease", "fullPictureSnapshot", "partialPictureSnapshot",
             "videoSegmentTagging", "progressiveRefinement"),
    kH263Warping,
    Booleans("independentSegmentDecoding"),
    kH263Slices,
    Booleans("alternateInterVLCMode", "modifiedQuantizationMode", "reducedResolutionUpdate"),
    Optional("transparencyParameters", kTransparencyParameters),
    Booleans("separateVideoBackChannel"),
    Optional("refPictureSelection", kRefPictureSelection),
    Optional("customPictureClockFrequency", ListOf(kCustomPictureClockFrequency, 1, 16)),
    Optional("customPictureFormat", ListOf(kCustomPictureFormat, 1, 16)),
    Optional("modeCombos", ListOf(kH263ModeCombos, 1, 16)),
    kExtensions,
    Booleans("videoBadMBsCap"),
    Field("h263Version3Options", kH263Version3Options),
};

inline constexpr Sequence kEnhancementOptions{
    PictureIntervals(32),
    Field("maxBitRate", Integer(1, 192400)),
    Booleans("unrestrictedVector", "arithmeticCoding", "temporalSpatialTradeOffCapability"),
    kSlowPictureIntervals,
    Booleans("errorCompensation"),
    Optional("h263Options", kH263Options),
    kExtensions,
};
inline constexpr Sequence kBPictureEnhancement{Field("enhancementOptions", kEnhancementOptions),
                                               Field("numberOfBPictures", Integer(1, 64)), kExtensions};
inline constexpr Sequence kEnhancementLayerInfo{
    Booleans("baseBitRateConstrained"),
    EachOptional(ListOf(kEnhancementOptions, 1, 14), "snrEnhancement", "spatialEnhancement"),
    Optional("bPictureEnhancement", ListOf(kBPictureEnhancement, 1, 14)),
    kExtensions,
};
inline constexpr auto kH263Enhancements =
    Join(Booleans("errorCompensation"), Field("enhancementLayerInfo", kEnhancementLayerInfo),
         Field("h263Options", kH263Options));

inline constexpr Sequence kH263Capability{
    PictureIntervals(32),
    Field("maxBitRate", Integer(1, 192400)),
    kH263BasicModes,
    Booleans("temporalSpatialTradeOffCapability"),
    Optional("hrd-B", Integer(0, 524287)),
    Optional("bppMaxKb", kUint16),
    kExtensions,
    kSlowPictureIntervals,
    kH263Enhancements,
};
inline constexpr Choice kH263Resolution{Names("sqcif", "qcif", "cif", "cif4", "cif16"), kExtensions,
                                        Names("custom")};
inline constexpr Sequence kH263Mode{Field("resolution", kH263Resolution), Field("bitRate", kVideoBitRate),
                                    kH263BasicModes, kExtensions, kH263Enhancements};

extern const Type kVideoCapabilities;
inline constexpr Sequence kExtendedVideoCapability{
    Field("videoCapability", Reference(kVideoCapabilities)),
    Optional("videoCapabilityExtension", ListOf(kGenericCapability)), kExtensions};
inline constexpr Choice kVideoCapability{
    kNonStandard,
    Field("h261VideoCapability", kH261Capability),
    Field("h262VideoCapability", kH262Capability),
    Field("h263VideoCapability", kH263Capability),
    Field("is11172VideoCapability", kIs11172VideoCapability),
    kExtensions,
    Field("genericVideoCapability", kGenericCapability),
    Field("extendedVideoCapability", kExtendedVideoCapability),
};
inline constexpr Type kVideoCapabilities = ListOf(kVideoCapability);

inline constexpr Choice kVideoMode{
    kNonStandard,
    Field("h261VideoMode", kH261Mode),
    Field("h262VideoMode", kH262Mode),
    Field("h263VideoMode", kH263Mode),
    Field("is11172VideoMode", kIs11172VideoMode),
    kExtensions,
    Field("genericVideoMode", kGenericCapability),
};

}  // namespace tamsor::decode::h245
