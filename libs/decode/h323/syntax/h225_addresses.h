/*
 * Describes the H.225.0 address types as constant tables from which the PER decoder reads a
 * message. PER sends no names or tags, so the order of members, their bounds and the place of
 * kExtensions decide how the bits are read, and one wrong entry spoils whatever follows it. The
 * names serve the detail lines and the parsers' lookups. Each table is built from those above it,
 * from single addresses and numbers up to the aliases that the message tables use.
 */
#pragma once

#include "libs/decode/per/types.h"

// H.225.0: transport addresses, aliases and party numbers.
namespace tamsor::decode::h225 {

using namespace per;

// Each gives several members of one type, in the order of their names, so two single octets come
// before the manufacturer code.
inline constexpr Sequence kH221NonStandard{Each(kUint8, "t35CountryCode", "t35Extension"),
                                           Field("manufacturerCode", kUint16), kExtensions};
inline constexpr Choice kNonStandardIdentifier{Field("object", kOid),
                                               Field("h221NonStandard", kH221NonStandard), kExtensions};
inline constexpr Sequence kNonStandardParameter{Field("nonStandardIdentifier", kNonStandardIdentifier),
                                                Field("data", kOctets)};
// A ready-made member rather than a type. A table lists it at the place where the standard has it,
// which is not the same in all of them.
inline constexpr auto kNonStandardData = Optional("nonStandardData", kNonStandardParameter);

// Has no kExtensions and nothing optional, so no bits come before the four address octets. The
// call signalling parser looks up both names, and its lookups would come back empty if they were
// changed.
inline constexpr Sequence kIpAddress{Field("ip", kIpv4), Field("port", kUint16)};
inline constexpr Choice kRouting{Names("strict", "loose"), kExtensions};
inline constexpr Sequence kIpSourceRoute{Field("ip", kIpv4), Field("port", kUint16),
                                         Field("route", ListOf(kIpv4)), Field("routing", kRouting),
                                         kExtensions};
// The port is two plain octets here, not a number as in the IP addresses.
inline constexpr Sequence kIpxAddress{Field("node", FixedOctets(6)), Field("netnum", FixedOctets(4)),
                                      Field("port", FixedOctets(2))};
inline constexpr Sequence kIp6Address{Field("ip", kIpv6), Field("port", kUint16), kExtensions};
// An extension bit comes first, then the position among the seven alternatives before kExtensions
// in three bits: ipAddress is 0 and ip6Address is 3. A new alternative can therefore go only at
// the end, behind the marker.
inline constexpr Choice kTransportAddress{
    Field("ipAddress", kIpAddress),
    Field("ipSourceRoute", kIpSourceRoute),
    Field("ipxAddress", kIpxAddress),
    Field("ip6Address", kIp6Address),
    Field("netBios", FixedOctets(16)),
    Field("nsap", Octets(1, 20)),
    Field("nonStandardAddress", kNonStandardParameter),
    kExtensions,
};
inline constexpr Type kTransportAddresses = ListOf(kTransportAddress);
inline constexpr Sequence kTransportChannelInfo{EachOptional(kTransportAddress, "sendAddress", "recvAddress"),
                                                kExtensions};
inline constexpr Sequence kAlternateTransportAddresses{Optional("annexE", kTransportAddresses), kExtensions,
                                                       Field("sctp", kTransportAddresses)};

// Thirteen characters take four bits each, sent as the position in this set, which must stay in
// ascending character order: '#' is 0, '0' is 3 and '7' is 10. The length is sent less the lower
// bound, so ten digits give 9.
inline constexpr Type kNumberDigits = Digits("#*,0123456789", 1, 128);
inline constexpr Choice kPublicTypeOfNumber{
    Names("unknown", "internationalNumber", "nationalNumber", "networkSpecificNumber", "subscriberNumber",
          "abbreviatedNumber"),
    kExtensions};
inline constexpr Choice kPrivateTypeOfNumber{Names("unknown", "level2RegionalNumber", "level1RegionalNumber",
                                                   "pISNSpecificNumber", "localNumber", "abbreviatedNumber"),
                                             kExtensions};

// The alternatives that party numbers and ISUP numbers have in common, with e164Number as 0 and
// privateNumber as 3. The caller adds kExtensions behind them.
constexpr auto NumberingPlans(const Type& publicNumber, const Type& privateNumber, const Type& digits) {
    return Join(Field("e164Number", publicNumber), Each(digits, "dataPartyNumber", "telexPartyNumber"),
                Field("privateNumber", privateNumber), Field("nationalStandardPartyNumber", digits));
}

inline constexpr Sequence kPublicNumber{Field("publicTypeOfNumber", kPublicTypeOfNumber),
                                        Field("publicNumberDigits", kNumberDigits)};
inline constexpr Sequence kPrivateNumber{Field("privateTypeOfNumber", kPrivateTypeOfNumber),
                                         Field("privateNumberDigits", kNumberDigits)};
inline constexpr Choice kPartyNumber{NumberingPlans(kPublicNumber, kPrivateNumber, kNumberDigits),
                                     kExtensions};

// A set of its own, so the same digit has another code than in kNumberDigits: '0' is 0 here and
// 'A' is 10.
inline constexpr Type kIsupDigits = Digits("0123456789ABCDE", 1, 128);
inline constexpr Choice kNatureOfAddress{
    Names("unknown", "subscriberNumber", "nationalNumber", "internationalNumber", "networkSpecificNumber",
          "routingNumberNationalFormat", "routingNumberNetworkSpecificFormat",
          "routingNumberWithCalledDirectoryNumber"),
    kExtensions};
// The digits are called address here, so the search for a calling or called number, which goes by
// the names of the digit members, does not find them.
inline constexpr Sequence kIsupPublicNumber{Field("natureOfAddress", kNatureOfAddress),
                                            Field("address", kIsupDigits), kExtensions};
inline constexpr Sequence kIsupPrivateNumber{Field("privateTypeOfNumber", kPrivateTypeOfNumber),
                                             Field("address", kIsupDigits), kExtensions};
inline constexpr Choice kIsupNumber{NumberingPlans(kIsupPublicNumber, kIsupPrivateNumber, kIsupDigits),
                                    kExtensions};

// With equal bounds, as in Tbcd(16, 16), the length is fixed and is not sent. With 15 and 16 it
// takes one bit.
constexpr Type Tbcd(std::int64_t lower, std::int64_t upper) {
    return Digits("#*0123456789abc", lower, upper);
}

inline constexpr Choice kSystemId{Each(Tbcd(1, 4), "sid", "mid"), kExtensions};
// The eleven optional members put eleven presence bits at the front, in this order. system-id is
// mandatory and has none.
inline constexpr Sequence kAnsi41Uim{
    EachOptional(Tbcd(3, 16), "imsi", "min", "mdn", "msisdn"),
    Optional("esn", Tbcd(16, 16)),
    Optional("mscid", Tbcd(3, 16)),
    Field("system-id", kSystemId),
    EachOptional(FixedOctets(1), "systemMyTypeCode", "systemAccessType", "qualificationInformationCode"),
    Optional("sesn", Tbcd(16, 16)),
    Optional("soc", Tbcd(3, 16)),
    kExtensions,
};
inline constexpr Sequence kGsmUim{
    Optional("imsi", Tbcd(3, 16)),
    Optional("tmsi", Octets(1, 4)),
    Optional("msisdn", Tbcd(3, 16)),
    Optional("imei", Tbcd(15, 16)),
    EachOptional(Tbcd(1, 4), "hplmn", "vplmn"),
    kExtensions,
};
inline constexpr Choice kMobileUim{Field("ansi-41-uim", kAnsi41Uim), Field("gsm-uim", kGsmUim), kExtensions};

// The two alternatives before the marker need one bit to tell them apart. Those behind it are
// counted anew from 0, url-ID first, and are sent with a length, so that a decoder that does not
// know one can skip it.
inline constexpr Choice kAlias{
    Field("dialledDigits", kNumberDigits),
    Field("h323-ID", Unicode(1, 256)),
    kExtensions,
    Field("url-ID", Ascii(1, 512)),
    Field("transportID", kTransportAddress),
    Field("email-ID", Ascii(1, 512)),
    Field("partyNumber", kPartyNumber),
    Field("mobileUIM", kMobileUim),
    Field("isupNumber", kIsupNumber),
};
inline constexpr Type kAliases = ListOf(kAlias);

inline constexpr Sequence kNumberRange{Each(kPartyNumber, "startOfRange", "endOfRange")};
inline constexpr Choice kAddressPattern{Field("wildcard", kAlias), Field("range", kNumberRange), kExtensions};
inline constexpr Sequence kSupportedPrefix{kNonStandardData, Field("prefix", kAlias), kExtensions};

inline constexpr Choice kPresentationIndicator{
    Names("presentationAllowed", "presentationRestricted", "addressNotAvailable"), kExtensions};
// Four values before the marker take two bits. Unlike a choice, an enumeration has no content
// after its number.
inline constexpr Enumerated kScreeningIndicator{
    Names("userProvidedNotScreened", "userProvidedVerifiedAndPassed", "userProvidedVerifiedAndFailed",
          "networkProvided"),
    kExtensions};
// Two separate members, not a nested sequence. Before kExtensions, as in kExtendedAlias, each has
// a presence bit at the front; behind it, each counts as an addition of its own.
inline constexpr auto kPresentation = Join(Optional("presentationIndicator", kPresentationIndicator),
                                           Optional("screeningIndicator", kScreeningIndicator));
inline constexpr Sequence kExtendedAlias{Field("address", kAlias), kPresentation, kExtensions};
inline constexpr Sequence kLocalizedName{Optional("language", Ascii()), Field("name", Unicode(1, 80))};

}  // namespace tamsor::decode::h225
