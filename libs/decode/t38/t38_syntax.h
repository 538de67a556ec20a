// The types of ITU-T T.38.
#pragma once

#include "libs/decode/per/types.h"

namespace tamsor::decode::t38 {

using namespace per;

// A name's place in the list is its number on the wire, so names must not be moved or inserted.
// The sixteen before kExtensions fill four bits, after one bit that tells whether the value is an
// extension; those behind it are numbered anew.
inline constexpr Enumerated kIndicator{
    Names("no-signal", "cng", "ced", "v21-preamble", "v27-2400-training", "v27-4800-training",
          "v29-7200-training", "v29-9600-training", "v17-7200-short-training", "v17-7200-long-training",
          "v17-9600-short-training", "v17-9600-long-training", "v17-12000-short-training",
          "v17-12000-long-training", "v17-14400-short-training", "v17-14400-long-training"),
    kExtensions,
    Names("v8-ansam", "v8-signal", "v34-cntl-channel-1200", "v34-pri-channel", "v34-CC-retrain",
          "v33-12000-training", "v33-14400-training"),
};
inline constexpr Enumerated kModulation{
    Names("v21", "v27-2400", "v27-4800", "v29-7200", "v29-9600", "v17-7200", "v17-9600", "v17-12000",
          "v17-14400"),
    kExtensions,
    Names("v8", "v34-pri-rate", "v34-CC-1200", "v34-pri-ch", "v33-12000", "v33-14400"),
};
inline constexpr Choice kMessageType{Field("t30-indicator", kIndicator), Field("t30-data", kModulation)};

// The 2002 edition made the field type extensible, which moved its bits by one place.
inline constexpr auto kFieldTypes =
    Names("hdlc-data", "hdlc-sig-end", "hdlc-fcs-OK", "hdlc-fcs-BAD", "hdlc-fcs-OK-sig-end",
          "hdlc-fcs-BAD-sig-end", "t4-non-ecm-data", "t4-non-ecm-sig-end");
// Eight names take three bits. IfpFieldType lists them in the same order, and the two must stay in
// step.
inline constexpr Enumerated kFieldType1998{kFieldTypes};
// A field's head grows from four bits to five. The 1998 bits 0100, no data and
// "hdlc-fcs-OK-sig-end", would here start an extension value.
inline constexpr Enumerated kFieldType2002{kFieldTypes, kExtensions,
                                           Names("cm-message", "jm-message", "ci-message", "v34rate")};

// The length is sent less its lower bound of 1, so 0x0003 announces four bytes. Empty data is
// expressed by leaving the field out.
inline constexpr auto kFieldData = Optional("field-data", Octets(1, 65535));
inline constexpr Sequence kField1998{Field("field-type", kFieldType1998), kFieldData};
inline constexpr Sequence kField2002{Field("field-type", kFieldType2002), kFieldData};
// One bit for the presence of "data-field", one for the choice, then the enumeration's five. 0x06
// is 0, 0, 0, 0011 and a padding bit: the indicator "v21-preamble" without data.
inline constexpr Sequence kIfpPacket1998{Field("type-of-msg", kMessageType),
                                         Optional("data-field", ListOf(kField1998))};
inline constexpr Sequence kIfpPacket2002{Field("type-of-msg", kMessageType),
                                         Optional("data-field", ListOf(kField2002))};

// The packets inside are left as octets here, since their syntax has yet to be found out.
inline constexpr Sequence kFecInfo{Field("fec-npackets", Integer()), Field("fec-data", ListOf(kOctets))};
inline constexpr Choice kErrorRecovery{Field("secondary-ifp-packets", ListOf(kOctets)),
                                       Field("fec-info", kFecInfo)};
// The readers look these parts up by name, so a changed name must be changed there too.
inline constexpr Sequence kUdptlPacket{Field("seq-number", kUint16), Field("primary-ifp-packet", kOctets),
                                       Field("error-recovery", kErrorRecovery)};

}  // namespace tamsor::decode::t38
