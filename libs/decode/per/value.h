#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libs/decode/per/types.h"

namespace tamsor::decode::per {

enum class Fault : std::uint8_t { None, Truncated, OutOfRange, TooComplex };

// One decoded value. The nodes of a message lie in one array, each in front of its descendants.
struct Node {
    static constexpr std::uint32_t kNoContent = 0xFFFFFFFF;

    std::string_view name;  // Empty for the elements of a list.
    const Type* type;       // Null for an extension that the tables do not know.
    // An integer or boolean; the index of an alternative, an enumeration's name or an unknown extension;
    // the size of a string or list.
    std::int64_t number = 0;
    std::uint32_t firstBit = 0;
    std::uint32_t contentBit = kNoContent;  // Where a string's content starts, behind its length.
    std::uint32_t endBit = 0;
    std::uint32_t descendants = 0;
    Fault fault = Fault::None;  // Set on the value at which decoding failed, not on its ancestors.
};

// A view of one value of a Message, valid as long as that lives. Asking for something that is absent gives
// an empty Value, which answers every further question with nothing, so look-ups can be chained.
class Value {
public:
    class Iterator;

    Value() = default;
    Value(const Node* node, std::span<const std::uint8_t> bytes) : node_(node), bytes_(bytes) {}

    explicit operator bool() const { return node_ != nullptr; }
    // The component or chosen alternative of that name, if it is present and was read.
    Value operator[](std::string_view name) const;
    // The alternative of a choice; the first child of anything else.
    Value Chosen() const;
    // The first value of that name at any depth.
    Value Find(std::string_view name) const;
    // The children, unreadable ones included.
    Iterator begin() const;
    Iterator end() const;

    std::string_view Name() const { return node_ ? node_->name : std::string_view(); }
    const Type* GetType() const { return node_ ? node_->type : nullptr; }
    Fault GetFault() const { return node_ ? node_->fault : Fault::None; }
    std::int64_t Number() const { return node_ ? node_->number : 0; }
    // The name that an enumerated value stands for; empty for an unknown extension.
    std::string_view EnumeratedName() const;
    // The content of a string or object identifier that starts on an octet boundary, as all do that can be
    // longer than 16 bits.
    std::span<const std::uint8_t> Octets() const;
    // The octets of any octet or bit string, the last one padded with zeros.
    std::vector<std::uint8_t> CopyOctets() const;
    // A character string, with "." for what is not printable ASCII.
    std::string Text() const;

    // The octets that hold the value's bits, counted from the start of the message.
    std::size_t Offset() const { return node_ ? node_->firstBit / 8 : 0; }
    std::size_t Length() const;
    std::size_t ContentOffset() const { return HoldsString() ? node_->contentBit / 8 : Offset(); }
    // Whether the bits from the value's end to the next octet boundary are zero, as padding must be.
    bool IsPaddedWithZeros() const;

private:
    bool HoldsString() const;

    const Node* node_ = nullptr;
    std::span<const std::uint8_t> bytes_;
};

class Value::Iterator {
public:
    Iterator(const Node* node, std::span<const std::uint8_t> bytes) : node_(node), bytes_(bytes) {}

    Value operator*() const { return {node_, bytes_}; }
    bool operator!=(const Iterator& other) const { return node_ != other.node_; }
    Iterator& operator++() {
        node_ += node_->descendants + 1;
        return *this;
    }

private:
    const Node* node_;
    std::span<const std::uint8_t> bytes_;
};

inline Value::Iterator Value::begin() const {
    return {node_ ? node_ + 1 : nullptr, bytes_};
}

inline Value::Iterator Value::end() const {
    return {node_ ? node_ + 1 + node_->descendants : nullptr, bytes_};
}

}  // namespace tamsor::decode::per
