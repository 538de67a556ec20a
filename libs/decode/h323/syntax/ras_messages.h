#pragma once

#include "libs/decode/h323/syntax/h225_call_signalling.h"
#include "libs/decode/h323/syntax/ras_calls.h"

// RAS: status and resource reports, and the choice of all messages.
namespace tamsor::decode::h225 {

inline constexpr Sequence kInfoRequest{
    kRequestNumber,
    kCallReference,
    kNonStandardData,
    Optional("replyAddress", kTransportAddress),
    kExtensions,
    kCallIdentifier,
    kAuthentication,
    Field("uuiesRequested", kUuiesRequested),
    kCallLinkage,
    Field("usageInfoRequested", kUsageInfoTypes),
    Names("segmentedResponseSupported"),
    Field("nextSegmentRequested", kUint16),
    Names("capacityInfoRequested"),
    kGenericData,
    kAssignedGatekeeper,
};

inline constexpr Sequence kRtpSession{
    Each(kTransportChannelInfo, "rtpAddress", "rtcpAddress"),
    Field("cname", Ascii()),
    Field("ssrc", kNonZero32),
    Field("sessionId", kNonZero8),
    Field("associatedSessionIds", ListOf(kNonZero8)),
    kExtensions,
    Names("multicast"),
    Field("bandwidth", kUint32),
};
inline constexpr Sequence kReportedPdu{Field("h323pdu", kUserUserPdu), Booleans("sent")};
inline constexpr Sequence kCallInfo{
    kNonStandardData,
    kCallReference,
    kConferenceId,
    Optional("originator", kBoolean),
    EachOptional(ListOf(kRtpSession), "audio", "video"),
    Optional("data", ListOf(kTransportChannelInfo)),
    Each(kTransportChannelInfo, "h245", "callSignalling"),
    Field("callType", kCallType),
    kBandwidth,
    Field("callModel", kCallModel),
    kExtensions,
    kCallIdentifier,
    kTokens,
    Field("substituteConfIDs", ListOf(kGuid)),
    Field("pdu", ListOf(kReportedPdu)),
    kCallLinkage,
    kUsageInformation,
    kCircuitInfo,
};
inline constexpr Choice kResponseStatus{Names("complete", "incomplete"), Field("segment", kUint16),
                                        Names("invalidCall"), kExtensions};
inline constexpr Sequence kInfoRequestResponse{
    kNonStandardData,
    kRequestNumber,
    Field("endpointType", kEndpointType),
    kEndpointId,
    kRasAddress,
    kSignallingAddresses,
    Optional("endpointAlias", kAliases),
    Optional("perCallInfo", ListOf(kCallInfo)),
    kExtensions,
    kAuthentication,
    Booleans("needResponse"),
    kCapacity,
    Field("irrStatus", kResponseStatus),
    Booleans("unsolicited"),
    kGenericData,
};
inline constexpr Sequence kInfoRequestAck{kRequestNumber, kNonStandardData, kAuthentication, kExtensions};
inline constexpr Choice kNakReason{Names("notRegistered", "securityDenial", "undefinedReason"), kExtensions,
                                   kSecurityError};
inline constexpr Sequence kInfoRequestNak{
    kRequestNumber,     kNonStandardData, Field("nakReason", kNakReason),
    kAltGatekeeperInfo, kAuthentication,  kExtensions};

inline constexpr Sequence kNonStandardMessage{kRequestNumber, Field("nonStandardData", kNonStandardParameter),
                                              kExtensions, kAuthentication, kExtensionData};
inline constexpr Sequence kUnknownMessageResponse{kRequestNumber, kExtensions, kAuthentication,
                                                  Field("messageNotUnderstood", kOctets)};
inline constexpr Sequence kRequestInProgress{kRequestNumber, kNonStandardData, kAuthentication,
                                             Field("delay", kNonZero16), kExtensions};

inline constexpr Sequence kResourcesAvailableIndicate{kVersionedHeader,
                                                      kEndpointId,
                                                      Field("protocols", kProtocols),
                                                      Booleans("almostOutOfResources"),
                                                      kAuthentication,
                                                      kExtensions,
                                                      kCapacity,
                                                      kGenericData};
inline constexpr Sequence kResourcesAvailableConfirm{kVersionedHeader, kAuthentication, kExtensions,
                                                     kGenericData};

inline constexpr Sequence kControlledCall{kCallIdentifier, kConferenceId, Booleans("answeredCall"),
                                          kExtensions};
inline constexpr Sequence kServiceControlIndication{kRequestNumber,
                                                    kNonStandardData,
                                                    kServiceControl,
                                                    kOptionalEndpointId,
                                                    Optional("callSpecific", kControlledCall),
                                                    kAuthentication,
                                                    kExtensionData,
                                                    kExtensions};
inline constexpr Choice kServiceControlResult{
    Names("started", "failed", "stopped", "notAvailable", "neededFeatureNotSupported"), kExtensions};
inline constexpr Sequence kServiceControlResponse{kRequestNumber,   Optional("result", kServiceControlResult),
                                                  kNonStandardData, kAuthentication,
                                                  kExtensionData,   kExtensions};

inline constexpr Choice kRasMessage{
    Field("gatekeeperRequest", kGatekeeperRequest),
    Field("gatekeeperConfirm", kGatekeeperConfirm),
    Field("gatekeeperReject", kGatekeeperReject),
    Field("registrationRequest", kRegistrationRequest),
    Field("registrationConfirm", kRegistrationConfirm),
    Field("registrationReject", kRegistrationReject),
    Field("unregistrationRequest", kUnregistrationRequest),
    Field("unregistrationConfirm", kUnregistrationConfirm),
    Field("unregistrationReject", kUnregistrationReject),
    Field("admissionRequest", kAdmissionRequest),
    Field("admissionConfirm", kAdmissionConfirm),
    Field("admissionReject", kAdmissionReject),
    Field("bandwidthRequest", kBandwidthRequest),
    Field("bandwidthConfirm", kBandwidthConfirm),
    Field("bandwidthReject", kBandwidthReject),
    Field("disengageRequest", kDisengageRequest),
    Field("disengageConfirm", kDisengageConfirm),
    Field("disengageReject", kDisengageReject),
    Field("locationRequest", kLocationRequest),
    Field("locationConfirm", kLocationConfirm),
    Field("locationReject", kLocationReject),
    Field("infoRequest", kInfoRequest),
    Field("infoRequestResponse", kInfoRequestResponse),
    Field("nonStandardMessage", kNonStandardMessage),
    Field("unknownMessageResponse", kUnknownMessageResponse),
    kExtensions,
    Field("requestInProgress", kRequestInProgress),
    Field("resourcesAvailableIndicate", kResourcesAvailableIndicate),
    Field("resourcesAvailableConfirm", kResourcesAvailableConfirm),
    Field("infoRequestAck", kInfoRequestAck),
    Field("infoRequestNak", kInfoRequestNak),
    Field("serviceControlIndication", kServiceControlIndication),
    Field("serviceControlResponse", kServiceControlResponse),
    Field("admissionConfirmSequence", ListOf(kAdmissionConfirm)),
};

}  // namespace tamsor::decode::h225
