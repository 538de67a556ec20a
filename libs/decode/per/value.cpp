#include "libs/decode/per/value.h"

#include "libs/decode/per/bit_cursor.h"

namespace tamsor::decode::per {

Value Value::operator[](std::string_view name) const {
    for (const Value child : *this) {
        if (child.Name() == name) {
            const bool usable = child.GetFault() == Fault::None || child.node_->descendants > 0;
            return usable ? child : Value();
        }
    }
    return {};
}

Value Value::Chosen() const {
    return begin() != end() ? *begin() : Value();
}

Value Value::Find(std::string_view name) const {
    for (std::uint32_t index = 1; node_ && index <= node_->descendants; ++index) {
        if (node_[index].name == name && node_[index].fault == Fault::None) {
            return {node_ + index, bytes_};
        }
    }
    return {};
}

std::string_view Value::EnumeratedName() const {
    const Type* type = GetType();
    if (!type || type->kind != Kind::Enumerated || node_->number >= type->memberCount) {
        return {};
    }
    return type->members[node_->number].name;
}

bool Value::HoldsString() const {
    return node_ && node_->fault == Fault::None && node_->contentBit != Node::kNoContent;
}

std::span<const std::uint8_t> Value::Octets() const {
    if (!HoldsString() || node_->contentBit % 8 != 0) {
        return {};
    }
    return bytes_.subspan(node_->contentBit / 8, (node_->endBit - node_->contentBit) / 8);
}

std::vector<std::uint8_t> Value::CopyOctets() const {
    std::vector<std::uint8_t> octets;
    if (!HoldsString()) {
        return octets;
    }
    BitCursor bits(bytes_);
    bits.Skip(node_->contentBit);
    for (std::size_t left = node_->endBit - node_->contentBit; left > 0;) {
        const auto count = static_cast<unsigned>(std::min<std::size_t>(left, 8));
        octets.push_back(static_cast<std::uint8_t>(bits.Bits(count) << (8 - count)));
        left -= count;
    }
    return octets;
}

std::string Value::Text() const {
    std::string text;
    if (!HoldsString() || !node_->type) {
        return text;
    }
    const std::string_view alphabet = node_->type->alphabet;
    const unsigned width = node_->type->characterBits != 0 ? node_->type->characterBits : 8;
    BitCursor bits(bytes_);
    bits.Skip(node_->contentBit);
    // Senders fill fixed-size strings with NULs behind the text; the text ends where they begin.
    std::size_t padded = 0;
    while (bits.Position() + width <= node_->endBit) {
        std::uint64_t code = bits.Bits(width);
        bool isNul = code == 0;
        if (!alphabet.empty()) {
            isNul = code < alphabet.size() && alphabet[code] == '\0';
            code = code < alphabet.size() ? alphabet[code] : 0;
        }
        text += code >= ' ' && code <= '~' ? static_cast<char>(code) : '.';
        padded = isNul ? padded + 1 : 0;
    }
    text.resize(text.size() - padded);
    return text;
}

bool Value::IsPaddedWithZeros() const {
    BitCursor bits(bytes_);
    bits.Skip(node_ ? node_->endBit : 0);
    return bits.Bits(bits.Remaining() % 8) == 0;
}

std::size_t Value::Length() const {
    if (!node_ || node_->endBit == node_->firstBit) {
        return 0;
    }
    return (node_->endBit + 7) / 8 - Offset();
}

}  // namespace tamsor::decode::per
