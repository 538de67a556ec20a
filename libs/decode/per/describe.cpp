/*
 * Turns the value tree of a decoded message into labelled entries in a sink. When the sink wants
 * detail, a Writer starts at the root and calls itself for children, handing the label down so
 * that a choice and what it chose share one entry. Positions in the tree count from the start of
 * the message, and `origin` shifts them to the frame. Values without children get their notation
 * from LeafText, and faults found by the decoder become Malformed entries. Without detail, a
 * single such entry stands for the whole message.
 */
#include "libs/decode/per/describe.h"

namespace tamsor::decode::per {
namespace {

constexpr std::size_t kMaxShownOctets = 64;

std::string_view FaultText(Fault fault) {
    switch (fault) {
    case Fault::Truncated:
        return "is cut short";
    case Fault::OutOfRange:
        return "has an impossible value";
    default:
        return "is too long or too deeply nested";
    }
}

// "0.0.8.2250.0.4"
std::string OidText(Bytes octets) {
    constexpr std::uint64_t kArcsPerRoot = 40;
    std::string text;
    std::uint64_t arc = 0;
    for (const std::uint8_t octet : octets) {
        // An arc is spread over octets with 7 bits in each, and a set top bit says that more
        // follow: 0x91 0x4A gives 17 * 128 + 74 = 2250.
        arc = arc << 7 | (octet & 0x7F);
        if ((octet & 0x80) != 0) {
            continue;
        }
        // The first number packs two arcs as 40 * root + second. The root is capped at 2 because
        // the second arc may exceed 39 there: 120 becomes 2.40, not 3.0.
        if (text.empty()) {
            const std::uint64_t root = std::min<std::uint64_t>(arc / kArcsPerRoot, 2);
            text = std::to_string(root);
            arc -= root * kArcsPerRoot;
        }
        text += Concatenate(".", arc);
        arc = 0;
    }
    return text;
}

std::string HexText(const Value& value) {
    const std::vector<std::uint8_t> octets = value.CopyOctets();
    return Concatenate("'", HexBytes{octets, "", kMaxShownOctets}, "'H");
}

std::string QuotedText(const Value& value) {
    return Concatenate("\"", value.Text(), "\"");
}

std::string OctetsText(const Value& value) {
    switch (value.GetType()->display) {
    case Display::Text:
        return QuotedText(value);
    case Display::Ipv4:
    case Display::Ipv6:
        return IpAddress::FromBytes(value.Octets()).ToText();
    default:
        return HexText(value);
    }
}

std::string LeafText(const Value& value) {
    switch (value.GetType()->kind) {
    case Kind::Boolean:
        return value.Number() != 0 ? "TRUE" : "FALSE";
    case Kind::Integer:
        return std::to_string(value.Number());
    case Kind::Enumerated:
        return Concatenate(value.EnumeratedName().empty() ? "unknown extension" : value.EnumeratedName(),
                           " (", value.Number(), ")");
    // The number of a bit string is its size in bits, which the hex digits alone leave open.
    case Kind::BitString:
        return Concatenate(HexText(value), " (", value.Number(), " bits)");
    case Kind::OctetString:
        return OctetsText(value);
    case Kind::CharacterString:
        return QuotedText(value);
    case Kind::ObjectIdentifier:
        return OidText(value.Octets());
    case Kind::Null:
        return "NULL";
    // A sequence or list that turned out empty ends here, since Write sends values with children
    // to WriteChildren.
    default:
        return "{}";
    }
}

class Writer {
public:
    Writer(Sink& sink, std::size_t origin) : sink_(sink), origin_(origin) {}

    void Write(Value value, std::string label) {
        // Taken before the loop moves `value` down, so that the entry covers the outermost choice
        // with its index bits and not just the chosen alternative.
        const ByteRange range{origin_ + value.Offset(), value.Length()};
        bool chosen = false;
        while (IsSoundChoice(value)) {
            value = value.Chosen();
            label += Concatenate(" ", NameOf(value), " :");
            chosen = true;
        }
        if (value.Chosen()) {
            // The group lives to the end of this block, so the children and then this value's own
            // fault are written inside it. What was decoded before the fault is still shown.
            const auto group = sink_.Group(range, label);
            WriteChildren(value);
            WriteFault(value, label, range);
        } else if (!WriteFault(value, label, range)) {
            WriteLeaf(value, chosen ? label : label + " =", range);
        }
    }

private:
    static bool IsSoundChoice(const Value& value) {
        // An unknown extension has no type. A choice with a fault is not folded into its
        // alternative, or Write would step past the node that holds the fault.
        const Type* type = value.GetType();
        return type != nullptr && type->kind == Kind::Choice && value.GetFault() == Fault::None &&
               value.Chosen();
    }

    static std::string NameOf(const Value& value) {
        // The number counts from 0 behind the root alternatives or members, so 3 is the fourth
        // addition.
        return value.GetType() != nullptr ? std::string(value.Name())
                                          : Concatenate("unknown extension ", value.Number());
    }

    void WriteChildren(const Value& parent) {
        const bool isList = parent.GetType()->kind == Kind::List;
        std::size_t index = 0;
        for (const Value child : parent) {
            Write(child, isList ? Concatenate("[", index++, "]") : NameOf(child));
        }
    }

    bool WriteFault(const Value& value, const std::string& label, ByteRange range) {
        if (value.GetFault() != Fault::None) {
            sink_.Malformed(range, label, " ", FaultText(value.GetFault()));
        }
        return value.GetFault() != Fault::None;
    }

    void WriteLeaf(const Value& value, const std::string& label, ByteRange range) {
        const Type* type = value.GetType();
        // This test must come first, because the branches below read the type.
        if (type == nullptr) {
            sink_.Line(range, label, " ", HexText(value), " (skipped)");
        } else if (type->display == Display::Guid || type->display == Display::Ipv4) {
            sink_.Line(range, label);
            // The continuation covers the content octets alone, while the label's range also takes
            // in a length in front of them.
            sink_.Continuation({origin_ + value.ContentOffset(), value.Octets().size()}, LeafText(value));
        } else {
            sink_.Line(range, label, " ", LeafText(value));
        }
    }

    Sink& sink_;
    std::size_t origin_;
};

}  // namespace

void Describe(Sink& sink, const Message& message, std::size_t origin) {
    if (sink.WantsDetail()) {
        Writer(sink, origin).Write(message.Root(), std::string(message.Root().Name()));
    } else if (message.IsMalformed()) {
        sink.Malformed({origin, message.Size()}, "The encoding is faulty");
    }
}

}  // namespace tamsor::decode::per
