#pragma once

#include "libs/decode/per/types.h"

// H.235: the security tokens that H.225.0 messages carry.
namespace tamsor::decode::h235 {

using namespace per;

inline constexpr Type kTimeStamp = kNonZero32;
inline constexpr Type kIdentifier = Unicode(1, 128);
inline constexpr Type kCurveBits = Bits(0, 511);
inline constexpr Type kLongKeyBits = Bits(2049, 65536);

inline constexpr Sequence kNonStandardParameter{Field("nonStandardIdentifier", kOid), Field("data", kOctets)};

inline constexpr Sequence kDhSet{Each(Bits(0, 2048), "halfkey", "modSize", "generator"), kExtensions};
inline constexpr Sequence kLongDhSet{Field("halfkey", kLongKeyBits),
                                     EachOptional(kLongKeyBits, "modSize", "generator"), kExtensions};

inline constexpr Sequence kCurvePoint{EachOptional(kCurveBits, "x", "y"), kExtensions};
inline constexpr auto kCurveShape =
    Join(Field("base", kCurvePoint), Each(kCurveBits, "weierstrassA", "weierstrassB"));
inline constexpr Sequence kPrimeCurveKey{Field("public-key", kCurvePoint), Field("modulus", kCurveBits),
                                         kCurveShape};
inline constexpr Sequence kBinaryCurveKey{Field("public-key", kCurvePoint), Field("fieldSize", kCurveBits),
                                          kCurveShape};
inline constexpr Choice kCurveKey{Field("eckasdhp", kPrimeCurveKey), Field("eckasdh2", kBinaryCurveKey),
                                  kExtensions};

inline constexpr Sequence kTypedCertificate{Field("type", kOid), Field("certificate", kOctets), kExtensions};

inline constexpr Choice kAuthenticationBes{Names("default", "radius"), kExtensions};
inline constexpr Choice kAuthenticationMechanism{
    Names("dhExch", "pwdSymEnc", "pwdHash", "certSign", "ipsec", "tls"),
    Field("nonStandard", kNonStandardParameter),
    kExtensions,
    Field("authenticationBES", kAuthenticationBes),
    Field("keyExch", kOid),
};

inline constexpr Sequence kParams{
    Optional("ranInt", Integer()),  Optional("iv8", FixedOctets(8)),  kExtensions,
    Field("iv16", FixedOctets(16)), Each(kOctets, "iv", "clearSalt"),
};

inline constexpr auto kAlgorithm = Join(Field("algorithmOID", kOid), Field("paramS", kParams));
inline constexpr Sequence kEncrypted{kAlgorithm, Field("encryptedData", kOctets)};
inline constexpr Sequence kHashed{kAlgorithm, Field("hash", Bits())};

inline constexpr Sequence kKeySignedMaterial{
    Field("generalId", kIdentifier),   Field("mrandom", Integer()),    Optional("srandom", Integer()),
    Optional("timeStamp", kTimeStamp), Field("encrptval", kEncrypted),
};
inline constexpr Sequence kSignedKey{Field("toBeSigned", Containing(kKeySignedMaterial)), kAlgorithm,
                                     Field("signature", Bits())};

inline constexpr Sequence kV3KeySyncMaterial{
    Optional("generalID", kIdentifier),
    Optional("algorithmOID", kOid),
    Field("paramS", kParams),
    EachOptional(kOctets, "encryptedSessionKey", "encryptedSaltingKey", "clearSaltingKey"),
    Optional("paramSsalt", kParams),
    Optional("keyDerivationOID", kOid),
    kExtensions,
    Field("genericKeyMaterial", kOctets),
};

inline constexpr Choice kKey{
    Field("secureChannel", Bits(1, 2048)),           Field("sharedSecret", kEncrypted),
    Field("certProtectedKey", kSignedKey),           kExtensions,
    Field("secureSharedSecret", kV3KeySyncMaterial), Field("secureChannelExt", kLongKeyBits),
};

inline constexpr Choice kElement{
    Field("octets", kOctets), Field("integer", Integer()),
    Field("bits", Bits()),    Field("name", Unicode()),
    Booleans("flag"),         kExtensions,
};
inline constexpr Sequence kProfileElement{Field("elementID", kUint8), Optional("paramS", kParams),
                                          Optional("element", kElement), kExtensions};

inline constexpr Sequence kClearToken{
    Field("tokenOID", kOid),
    Optional("timeStamp", kTimeStamp),
    Optional("password", Unicode(1, 128)),
    Optional("dhkey", kDhSet),
    Optional("challenge", Octets(8, 128)),
    Optional("random", Integer()),
    Optional("certificate", kTypedCertificate),
    Optional("generalID", kIdentifier),
    Optional("nonStandard", kNonStandardParameter),
    kExtensions,
    Field("eckasdhkey", kCurveKey),
    Field("sendersID", kIdentifier),
    Field("h235Key", kKey),
    Field("profileInfo", ListOf(kProfileElement)),
    Field("dhkeyext", kLongDhSet),
};
inline constexpr Sequence kSignedToken{Field("toBeSigned", Containing(kClearToken)), kAlgorithm,
                                       Field("signature", Bits())};

inline constexpr Sequence kCryptoEncryptedToken{Field("tokenOID", kOid), Field("token", kEncrypted)};
inline constexpr Sequence kCryptoSignedToken{Field("tokenOID", kOid), Field("token", kSignedToken)};
inline constexpr Sequence kCryptoHashedToken{Field("tokenOID", kOid), Field("hashedVals", kClearToken),
                                             Field("token", kHashed)};
inline constexpr Choice kCryptoToken{
    Field("cryptoEncryptedToken", kCryptoEncryptedToken),
    Field("cryptoSignedToken", kCryptoSignedToken),
    Field("cryptoHashedToken", kCryptoHashedToken),
    Field("cryptoPwdEncr", kEncrypted),
    kExtensions,
};

}  // namespace tamsor::decode::h235
