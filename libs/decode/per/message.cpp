/*
 * Decodes aligned packed bits into a flat vector of nodes, led by a type table. ReadValue opens a
 * node, ReadContent fills it by kind and calls ReadValue again for components, and Close sets its
 * end and its fault. Parents thus stand before their descendants, and a subtree is one unbroken
 * run. A fault waits in `pendingFault_` until the nearest Close stores it, after which a false
 * result unwinds the callers. ReadWrapped halts that unwinding, because a length in front of a
 * value shows where decoding can resume.
 */
#include "libs/decode/per/message.h"

#include <bit>
#include <utility>

#include "libs/decode/per/bit_cursor.h"

namespace tamsor::decode::per {
namespace {

// Some types are recursive and some values take up no bits, so the size of a packet bounds neither.
constexpr int kMaxDepth = 48;
constexpr std::size_t kMaxNodes = 20000;

constexpr std::size_t kTypicalNodes = 32;
constexpr std::int64_t kLargestBoundedLength = 0xFFFF;
// A fixed-size string of up to this many bits does not start on an octet boundary.
constexpr std::int64_t kUnalignedStringBits = 16;

// Walks a type table over the bits. Its Read functions return false when the bits that follow can no
// longer be found; the reason is then recorded in the node at which it happened.
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, std::vector<Node>& nodes) : bits_(bytes), nodes_(nodes) {}

    bool ReadValue(std::string_view name, const Type& declared) {
        // A reference is followed without a node of its own, so the tree shows the target under
        // the member's name.
        if (declared.kind == Kind::Reference) {
            return ReadValue(name, *declared.element);
        }
        if (declared.kind == Kind::Containing) {
            return ReadWrapped(name, declared.element);
        }
        // Nodes are addressed by index throughout, because reading a component may grow the vector
        // and move its elements.
        const std::size_t node = Open(name, &declared);
        const bool withinLimits = ++depth_ <= kMaxDepth && node < kMaxNodes;
        const bool read = withinLimits ? ReadContent(node, declared) : Fail(Fault::TooComplex);
        --depth_;
        return Close(node, read);
    }

    bool SawFault() const { return sawFault_; }

private:
    std::size_t Open(std::string_view name, const Type* type) {
        nodes_.push_back({.name = name, .type = type, .firstBit = Position()});
        return nodes_.size() - 1;
    }

    bool Close(std::size_t index, bool read) {
        Node& node = nodes_[index];
        node.endBit = Position();
        node.descendants = static_cast<std::uint32_t>(nodes_.size() - index - 1);
        // A false `read` without a pending fault means that a descendant has already recorded it,
        // so the ancestors stay unmarked. Leaf readers may return true after a failed read, as
        // this check still catches it.
        if (pendingFault_ != Fault::None || (read && bits_.Overrun())) {
            // Truncation wins, because bits missing at the end read as zero and can raise a second
            // fault: a count cut off by the end reads as 0, which ReadCounted calls out of range.
            node.fault = bits_.Overrun() ? Fault::Truncated : pendingFault_;
            pendingFault_ = Fault::None;
            sawFault_ = true;
            return false;
        }
        return read;
    }

    std::uint32_t Position() const { return static_cast<std::uint32_t>(bits_.Position()); }

    bool Fail(Fault fault) {
        pendingFault_ = fault;
        return false;
    }

    // Whether all that was read of the current value is sound.
    bool Sound() { return bits_.Overrun() ? Fail(Fault::Truncated) : pendingFault_ == Fault::None; }

    bool ReadContent(std::size_t node, const Type& type) {
        switch (type.kind) {
        case Kind::Boolean:
            nodes_[node].number = bits_.Bit();
            return true;
        case Kind::Integer:
            nodes_[node].number = ReadInteger(type);
            return true;
        case Kind::Enumerated:
            nodes_[node].number = ReadIndex(type);
            return true;
        case Kind::BitString:
            return ReadString(node, type, 1);
        case Kind::OctetString:
        case Kind::ObjectIdentifier:
            return ReadString(node, type, 8);
        case Kind::CharacterString:
            return ReadString(node, type, type.characterBits);
        case Kind::Sequence:
            return ReadSequence(type);
        case Kind::Choice:
            return ReadChoice(node, type);
        case Kind::List:
            return ReadList(node, type);
        default:
            return true;
        }
    }

    // Senders exceed ranges often enough, and harmlessly enough, that only an index is checked against its.
    std::int64_t ReadBounded(std::int64_t lower, std::int64_t upper) {
        // The width follows from the span of the range. 0 to 7 takes 3 bits in place, 1 to 256 one
        // aligned octet, and a single possible value no bits at all.
        const auto span = static_cast<std::uint64_t>(upper - lower);
        auto width = static_cast<unsigned>(std::bit_width(span));
        if (span > 0xFFFF) {
            // Wide ranges put the number of octets first. For 0 to 0xFFFFFFFF that is 1 to 4,
            // written in 2 bits; if they hold 1, two octets follow after alignment.
            width = 8 * static_cast<unsigned>(ReadBounded(1, (width + 7) / 8));
        } else if (span >= 0xFF) {
            width = span == 0xFF ? 8 : 16;
        }
        if (span >= 0xFF) {
            bits_.Align();
        }
        return lower + static_cast<std::int64_t>(bits_.Bits(width));
    }

    std::int64_t ReadLength() {
        bits_.Align();
        // A clear first bit leaves 7 bits for the length. The bits 10 are followed by 14 more, so
        // 0x81 0x2C is 300.
        if (!bits_.Bit()) {
            return static_cast<std::int64_t>(bits_.Bits(7));
        }
        if (bits_.Bit()) {
            Fail(Fault::TooComplex);  // Fragments of 16K items, which no signalling message needs.
            return 0;
        }
        return static_cast<std::int64_t>(bits_.Bits(14));
    }

    std::int64_t ReadSize(const Type& type) {
        // The general length form ignores the lower bound and may give a size below it.
        return type.upper <= kLargestBoundedLength ? ReadBounded(type.lower, type.upper) : ReadLength();
    }

    // A number behind the count of its octets.
    std::int64_t ReadCounted(bool isSigned) {
        // Seven octets keep the unsigned value and the shift by `width` within a signed 64-bit
        // number.
        constexpr std::int64_t kMaxOctets = 7;
        const std::int64_t octets = ReadLength();
        if (octets < 1 || octets > kMaxOctets) {
            Fail(Fault::OutOfRange);
            return 0;
        }
        const auto width = static_cast<unsigned>(8 * octets);
        const auto value = static_cast<std::int64_t>(bits_.Bits(width));
        // The top bit read is the sign: a single octet 0xFE is 254, which becomes 254 - 256 = -2.
        const bool negative = isSigned && value >> (width - 1) != 0;
        return negative ? value - (std::int64_t{1} << width) : value;
    }

    std::int64_t ReadInteger(const Type& type) {
        // An integer without a lower bound has no extension bit to read. When the bit is set, the
        // value lies outside the root range and is encoded as if it had no bounds.
        if (type.lower == kNoLowerBound || (type.extensible && bits_.Bit())) {
            return ReadCounted(true);
        }
        return type.upper == kNoUpperBound ? type.lower + ReadCounted(false)
                                           : ReadBounded(type.lower, type.upper);
    }

    // The index of an alternative or of an enumeration's name; beyond the table for an unknown extension.
    std::int64_t ReadIndex(const Type& type) {
        if (type.extensible && bits_.Bit()) {
            // Extension indices below 64 fit in 6 bits; larger ones come with an octet count.
            // Adding rootCount keeps them apart from root indices.
            const bool large = bits_.Bit();
            return type.rootCount + (large ? ReadCounted(false) : static_cast<std::int64_t>(bits_.Bits(6)));
        }
        const std::int64_t index = ReadBounded(0, type.rootCount - 1);
        // The bits can hold more than the table: five root names take 3 bits, so 5 to 7 can be
        // read but name nothing.
        if (index >= type.rootCount) {
            Fail(Fault::OutOfRange);
        }
        return index;
    }

    bool ReadString(std::size_t node, const Type& type, unsigned unitBits) {
        const std::int64_t size = ReadSize(type);
        // An empty string causes no alignment, so what follows it starts at the very next bit.
        if (size > 0 && IsAligned(type, unitBits)) {
            bits_.Align();
        }
        nodes_[node].number = size;
        nodes_[node].contentBit = Position();
        // A size beyond the remaining bits marks the cursor as overrun, and Close turns that into
        // a fault although true is returned here.
        bits_.Skip(static_cast<std::size_t>(size) * unitBits);
        return true;
    }

    static bool IsAligned(const Type& type, unsigned unitBits) {
        // Four fixed octets are 32 bits and get aligned, two are 16 and do not. Among strings of
        // varying size, 8-bit characters are aligned once the upper bound reaches 2.
        if (type.lower == type.upper) {
            return type.upper * unitBits > kUnalignedStringBits;
        }
        return type.kind != Kind::CharacterString || type.upper >= kUnalignedStringBits / unitBits;
    }

    bool ReadSequence(const Type& type) {
        const bool extended = type.extensible && bits_.Bit();
        // The presence bits stand together in front of the members, so they get a cursor of their
        // own while `bits_` moves on. It yields one bit for each optional root member, in table
        // order.
        BitCursor presence = bits_.Take(type.optionalCount);
        if (!Sound()) {
            return false;
        }
        for (const Member& member : std::span(type.members, type.rootCount)) {
            if ((!member.optional || presence.Bit()) && !ReadValue(member.name, member.type)) {
                return false;
            }
        }
        return !extended || ReadAdditions(type);
    }

    bool ReadAdditions(const Type& type) {
        // The short form holds the count less one, so six zero bits announce one addition.
        const std::int64_t count = bits_.Bit() ? ReadLength() : static_cast<std::int64_t>(bits_.Bits(6)) + 1;
        BitCursor presence = bits_.Take(static_cast<std::size_t>(count));
        if (!Sound()) {
            return false;
        }
        for (std::int64_t addition = 0; addition < count; ++addition) {
            if (presence.Bit() && !ReadExtension(type, type.rootCount + addition)) {
                return false;
            }
        }
        return true;
    }

    bool ReadChoice(std::size_t node, const Type& type) {
        const std::int64_t index = ReadIndex(type);
        // Must precede the use of the index: an impossible root index would otherwise pass for an
        // extension.
        if (!Sound()) {
            return false;
        }
        nodes_[node].number = index;
        return index < type.rootCount ? ReadValue(type.members[index].name, type.members[index].type)
                                      : ReadExtension(type, index);
    }

    bool ReadList(std::size_t node, const Type& type) {
        const std::int64_t count = ReadSize(type);
        if (!Sound()) {
            return false;
        }
        nodes_[node].number = count;
        for (std::int64_t element = 0; element < count; ++element) {
            // The count may be large while elements take no bits, so it is the node limit in
            // ReadValue that ends such a list.
            if (!ReadValue({}, *type.element)) {
                return false;
            }
        }
        return true;
    }

    bool ReadExtension(const Type& owner, std::int64_t index) {
        if (index < owner.memberCount) {
            return ReadWrapped(owner.members[index].name, &owner.members[index].type);
        }
        // ReadWrapped opens its node at this index and, without a type, leaves it there.
        const std::size_t node = nodes_.size();
        const bool read = ReadWrapped({}, nullptr);
        nodes_[node].number = index - owner.rootCount;
        return read;
    }

    // A value behind its length in octets, which is all that is needed to pass over it.
    bool ReadWrapped(std::string_view name, const Type* type) {
        bits_.Align();
        const std::size_t node = Open(name, type);
        const std::int64_t length = ReadLength();
        if (node >= kMaxNodes) {
            Fail(Fault::TooComplex);
        }
        if (!Sound()) {
            // Without a sound length the end of this part is unknown, so the callers have to stop
            // as well.
            return Close(node, false);
        }
        nodes_[node].contentBit = Position();
        const BitCursor content = bits_.Take(static_cast<std::size_t>(length) * 8);
        if (!type) {
            return Close(node, true);
        }

        // The placeholder makes way for the value's own node, which lands at the same index. Its
        // start is restored afterwards so that the value includes its length octets.
        const std::uint32_t firstBit = nodes_[node].firstBit;
        nodes_.pop_back();
        const BitCursor behind = std::exchange(bits_, content);
        const bool read = ReadValue(name, *type);
        // Continues behind the announced length, however much of the content was read. This passes
        // over additions unknown to the table and over the rest of a faulty value.
        bits_ = behind;
        nodes_[node].firstBit = firstBit;
        // A string keeps the end of its own content; other values are stretched to the end of the
        // wrapped part.
        if (nodes_[node].contentBit == Node::kNoContent) {
            nodes_[node].endBit = Position();
        }
        // The announced length ran past the data, yet the value was complete in what was there. If
        // reading failed, the fault is already recorded further in.
        if (read && bits_.Overrun()) {
            nodes_[node].fault = Fault::Truncated;
            sawFault_ = true;
        }
        return !bits_.Overrun();
    }

    BitCursor bits_;
    std::vector<Node>& nodes_;
    int depth_ = 0;
    Fault pendingFault_ = Fault::None;
    bool sawFault_ = false;
};

}  // namespace

Message::Message(std::string_view name, const Type& type, std::span<const std::uint8_t> bytes)
    : bytes_(bytes) {
    nodes_.reserve(kTypicalNodes);
    Decoder decoder(bytes, nodes_);
    // The result is not enough to tell whether the message is sound, because a fault inside a
    // wrapped part still returns true. At least the root node exists afterwards, which Root and
    // Size rely on.
    decoder.ReadValue(name, type);
    malformed_ = decoder.SawFault();
}

}  // namespace tamsor::decode::per
