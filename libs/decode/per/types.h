#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

// The notation in which a protocol's ASN.1 types are written down as constant tables:
//
//     inline constexpr Sequence kVendor{
//         Field("vendor", kH221NonStandard),
//         EachOptional(TextOctets(1, 256), "productId", "versionId"),
//         kExtensions,
//         Field("enterpriseNumber", kOid),
//     };
//
// A table holds only what the packed encoding depends on. Thus SET OF is a list like SEQUENCE OF, types
// that are encoded alike share a table, and whatever follows kExtensions is a plain Field: the encoding
// treats every addition as optional.
namespace tamsor::decode::per {

enum class Kind : std::uint8_t {
    Null,
    Boolean,
    Integer,
    Enumerated,
    BitString,
    OctetString,
    CharacterString,
    ObjectIdentifier,
    Sequence,
    Choice,
    List,
    Containing,  // An octet string or open type that holds the encoding of another type.
    Reference,   // Stands for a type that is defined further down, which closes a recursion.
};

// What the octets of an octet string mean to a reader.
enum class Display : std::uint8_t { Hex, Text, Guid, Ipv4, Ipv6 };

inline constexpr std::int64_t kNoLowerBound = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kNoUpperBound = std::numeric_limits<std::int64_t>::max();

struct Member;

struct Type {
    Kind kind = Kind::Null;
    Display display = Display::Hex;
    bool extensible = false;
    std::uint8_t characterBits = 0;
    std::uint8_t memberCount = 0;
    std::uint8_t rootCount = 0;      // The members in front of the extension marker.
    std::uint8_t optionalCount = 0;  // The optional ones among them.
    // The range of an integer, or of the size of a string or list.
    std::int64_t lower = 0;
    std::int64_t upper = kNoUpperBound;
    const Member* members = nullptr;
    const Type* element = nullptr;
    std::string_view alphabet = {};  // Set when characters are encoded as their index in it.
};

// A component of a sequence, an alternative of a choice or a name of an enumeration.
struct Member {
    std::string_view name;
    Type type;
    bool optional = false;
};

inline constexpr Type kNull{.kind = Kind::Null};
inline constexpr Type kBoolean{.kind = Kind::Boolean};
inline constexpr Type kOid{.kind = Kind::ObjectIdentifier};

constexpr Type Integer(std::int64_t lower = kNoLowerBound, std::int64_t upper = kNoUpperBound) {
    return {.kind = Kind::Integer, .lower = lower, .upper = upper};
}

constexpr Type ExtensibleInteger(std::int64_t lower, std::int64_t upper) {
    return {.kind = Kind::Integer, .extensible = true, .lower = lower, .upper = upper};
}

constexpr Type Bits(std::int64_t lower = 0, std::int64_t upper = kNoUpperBound) {
    return {.kind = Kind::BitString, .lower = lower, .upper = upper};
}

constexpr Type Octets(std::int64_t lower = 0, std::int64_t upper = kNoUpperBound,
                      Display display = Display::Hex) {
    return {.kind = Kind::OctetString, .display = display, .lower = lower, .upper = upper};
}

constexpr Type FixedOctets(std::int64_t size, Display display = Display::Hex) {
    return Octets(size, size, display);
}

// An octet string that holds text by custom, or a GeneralString.
constexpr Type TextOctets(std::int64_t lower = 0, std::int64_t upper = kNoUpperBound) {
    return Octets(lower, upper, Display::Text);
}

// IA5String and PrintableString, also when restricted to an alphabet of more than 16 characters.
constexpr Type Ascii(std::int64_t lower = 0, std::int64_t upper = kNoUpperBound) {
    return {.kind = Kind::CharacterString, .characterBits = 8, .lower = lower, .upper = upper};
}

// BMPString.
constexpr Type Unicode(std::int64_t lower = 0, std::int64_t upper = kNoUpperBound) {
    return {.kind = Kind::CharacterString, .characterBits = 16, .lower = lower, .upper = upper};
}

// A string over an alphabet of 9 to 16 characters, given in ASCII order.
constexpr Type Digits(std::string_view alphabet, std::int64_t lower, std::int64_t upper) {
    return {.kind = Kind::CharacterString,
            .characterBits = 4,
            .lower = lower,
            .upper = upper,
            .alphabet = alphabet};
}

// The next three keep the address of their argument, which must therefore be a named constant.
constexpr Type ListOf(const Type& element, std::int64_t lower = 0, std::int64_t upper = kNoUpperBound) {
    return {.kind = Kind::List, .lower = lower, .upper = upper, .element = &element};
}

constexpr Type Containing(const Type& content) {
    return {.kind = Kind::Containing, .element = &content};
}

constexpr Type Reference(const Type& target) {
    return {.kind = Kind::Reference, .element = &target};
}

inline constexpr Type kUint8 = Integer(0, 0xFF);
inline constexpr Type kUint16 = Integer(0, 0xFFFF);
inline constexpr Type kUint32 = Integer(0, 0xFFFFFFFF);
inline constexpr Type kNonZero8 = Integer(1, 0xFF);
inline constexpr Type kNonZero16 = Integer(1, 0xFFFF);
inline constexpr Type kNonZero32 = Integer(1, 0xFFFFFFFF);
inline constexpr Type kOctets = Octets();
inline constexpr Type kIpv4 = FixedOctets(4, Display::Ipv4);
inline constexpr Type kIpv6 = FixedOctets(16, Display::Ipv6);

// A run of members. Tables are put together from runs, and a run that recurs can be given a name.
template <std::size_t N>
using Members = std::array<Member, N>;

template <typename... Names>
constexpr Members<sizeof...(Names)> Each(const Type& type, Names... names) {
    return {Member{names, type, false}...};
}

template <typename... Names>
constexpr Members<sizeof...(Names)> EachOptional(const Type& type, Names... names) {
    return {Member{names, type, true}...};
}

constexpr Members<1> Field(const char* name, const Type& type) {
    return Each(type, name);
}

constexpr Members<1> Optional(const char* name, const Type& type) {
    return EachOptional(type, name);
}

constexpr auto Booleans(auto... names) {
    return Each(kBoolean, names...);
}

// Alternatives without a value, or the names of an enumeration.
constexpr auto Names(auto... names) {
    return Each(kNull, names...);
}

// The extension marker, "..." in ASN.1.
inline constexpr Members<1> kExtensions{};

template <std::size_t... Sizes>
constexpr Members<(Sizes + ...)> Join(const Members<Sizes>&... runs) {
    Members<(Sizes + ...)> joined{};
    auto next = joined.begin();
    ((next = std::copy(runs.begin(), runs.end(), next)), ...);
    return joined;
}

// A type together with the storage of its members.
template <std::size_t N>
class Compound : public Type {
public:
    Compound(const Compound&) = delete;

protected:
    constexpr Compound(Kind compoundKind, const Members<N>& written) {
        kind = compoundKind;
        members = storage_;
        for (const Member& member : written) {
            if (member.name.empty()) {
                extensible = true;
                continue;
            }
            storage_[memberCount++] = member;
            rootCount += !extensible;
            optionalCount += !extensible && member.optional;
        }
    }

private:
    Member storage_[N] = {};
};

template <std::size_t... Sizes>
struct Sequence : Compound<(Sizes + ...)> {
    constexpr Sequence(const Members<Sizes>&... runs) : Sequence::Compound(Kind::Sequence, Join(runs...)) {}
};

template <std::size_t... Sizes>
struct Choice : Compound<(Sizes + ...)> {
    constexpr Choice(const Members<Sizes>&... runs) : Choice::Compound(Kind::Choice, Join(runs...)) {}
};

template <std::size_t... Sizes>
struct Enumerated : Compound<(Sizes + ...)> {
    constexpr Enumerated(const Members<Sizes>&... runs)
        : Enumerated::Compound(Kind::Enumerated, Join(runs...)) {}
};

}  // namespace tamsor::decode::per
