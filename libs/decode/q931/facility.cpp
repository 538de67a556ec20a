#include "libs/decode/q931/facility.h"

#include <algorithm>

#include "libs/decode/octet_fields.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kRemoteOperations = 0x11;
constexpr std::uint8_t kNetworkingExtensions = 0x1F;
constexpr ValueName kProfiles[] = {{kRemoteOperations, "Remote operations"},
                                   {0x12, "CMIP"},
                                   {0x13, "ACSE"},
                                   {kNetworkingExtensions, "Networking extensions"}};

constexpr std::uint8_t kConstructed = 0x20;
constexpr std::uint8_t kInteger = 0x02;
constexpr std::uint8_t kEnumerated = 0x0A;
constexpr std::uint8_t kLinkedId = 0x80;
constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kInvoke = 0xA1;
constexpr std::uint8_t kReturnResult = 0xA2;
constexpr std::uint8_t kReturnError = 0xA3;
constexpr std::uint8_t kReject = 0xA4;
constexpr int kMaxDepth = 16;

constexpr ValueName kComponents[] = {
    {kInvoke, "Invoke"},      {kReturnResult, "Return result"},     {kReturnError, "Return error"},
    {kReject, "Reject"},      {0xAA, "Network facility extension"}, {0x92, "Network protocol profile"},
    {0x8B, "Interpretation"},
};

constexpr ValueName kUniversalTags[] = {
    {0x01, "Boolean"},
    {kInteger, "Integer"},
    {0x03, "Bit string"},
    {0x04, "Octet string"},
    {0x05, "Null"},
    {0x06, "Object identifier"},
    {kEnumerated, "Enumerated"},
    {0x12, "Numeric string"},
    {0x16, "IA5 string"},
    {0x18, "Time"},
    {kSequence, "Sequence"},
    {0x31, "Set"},
};

constexpr ValueName kQsigOperations[] = {
    {0, "callingName"},
    {1, "calledName"},
    {2, "connectedName"},
    {3, "busyName"},
    {4, "pathReplacePropose"},
    {5, "pathReplaceSetup"},
    {6, "pathReplaceRetain"},
    {7, "callTransferIdentify"},
    {8, "callTransferAbandon"},
    {9, "callTransferInitiate"},
    {10, "callTransferSetup"},
    {11, "callTransferActive"},
    {12, "callTransferComplete"},
    {13, "callTransferUpdate"},
    {14, "subaddressTransfer"},
    {15, "activateDiversionQ"},
    {16, "deactivateDiversionQ"},
    {17, "interrogateDiversionQ"},
    {18, "checkRestriction"},
    {19, "callRerouteing"},
    {20, "divertingLegInformation1"},
    {21, "divertingLegInformation2"},
    {22, "divertingLegInformation3"},
    {23, "cfnrDivertedLegFailed"},
    {27, "ccnrRequest"},
    {28, "ccCancel"},
    {29, "ccExecPossible"},
    {30, "ccPathReserve"},
    {31, "ccRingout"},
    {32, "ccSuspend"},
    {33, "ccResume"},
    {34, "callOfferRequest"},
    {40, "ccbsRequest"},
    {80, "mwiActivate"},
    {81, "mwiDeactivate"},
    {82, "mwiInterrogate"},
};

// One tag, length and value of the basic encoding rules.
struct BerItem {
    std::uint8_t tag = 0;
    ByteRange range;
    ByteCursor content;

    bool IsConstructed() const { return (tag & kConstructed) != 0; }
};

std::optional<BerItem> TakeItem(Sink& sink, ByteCursor& bytes) {
    constexpr std::uint8_t kLongTag = 0x1F;
    constexpr std::uint8_t kIndefinite = 0x80;
    // Two zeros close an item of indefinite length, which is taken to reach to the end of its parent.
    while (bytes.Has(2) && bytes.Peek() == 0 && bytes.Peek(1) == 0) {
        bytes.Skip(2);
    }
    if (!bytes.Has(1)) {
        return std::nullopt;
    }
    const ByteRange rest = bytes.RestRange();
    const std::uint8_t tag = bytes.U8();
    for (bool more = (tag & kLongTag) == kLongTag; more;) {
        more = (bytes.U8() & 0x80) != 0;
    }
    std::size_t length = bytes.U8();
    if (length >= kIndefinite) {
        length = length == kIndefinite ? bytes.Remaining() : bytes.Number(length - kIndefinite);
    }
    const ByteCursor content = bytes.Take(length);
    if (!bytes.Ok()) {
        sink.Malformed(rest, "Facility component is cut short");
        return std::nullopt;
    }
    return BerItem{tag, bytes.Since(rest.offset), content};
}

std::uint32_t NumberIn(ByteCursor content) {
    return content.Number(std::min<std::size_t>(content.Remaining(), 4));
}

std::string TagName(std::uint8_t tag) {
    const std::string_view name = NameOf(kUniversalTags, tag, "");
    return name.empty() ? Concatenate("[", tag & 0x1F, "]") : std::string(name);
}

void DescribeItems(Sink& sink, ByteCursor bytes, int depth);

void DescribeItem(Sink& sink, const BerItem& item, std::string_view name, int depth) {
    const Bytes value = item.content.Rest();
    if (item.IsConstructed() && depth < kMaxDepth) {
        const auto group = sink.Group(item.range, name);
        DescribeItems(sink, item.content, depth + 1);
    } else if (item.tag == kInteger || item.tag == kEnumerated) {
        sink.Field(item.range, name, NumberIn(item.content));
    } else if (value.empty()) {
        sink.Line(item.range, name);
    } else if (std::all_of(value.begin(), value.end(), [](std::uint8_t c) { return c >= ' ' && c <= '~'; })) {
        sink.Field(item.range, name, "\"", AsText(value), "\"");
    } else {
        sink.Field(item.range, name, HexBytes{value});
    }
}

void DescribeItems(Sink& sink, ByteCursor bytes, int depth) {
    while (const std::optional<BerItem> item = TakeItem(sink, bytes)) {
        DescribeItem(sink, *item, TagName(item->tag), depth);
    }
}

// An operation's code, and behind it its argument or result.
void DescribeOperation(Sink& sink, ByteCursor bytes, Q931Dialect dialect) {
    const std::optional<BerItem> code = TakeItem(sink, bytes);
    if (code && code->tag == kInteger && dialect == Q931Dialect::Qsig) {
        sink.Field(code->range, "Operation", Named{kQsigOperations, NumberIn(code->content)});
    } else if (code) {
        DescribeItem(sink, *code, "Operation", 0);
    }
    DescribeItems(sink, bytes, 0);
}

void DescribeRemoteOperation(Sink& sink, const BerItem& component, Q931Dialect dialect) {
    const auto group = sink.Group(component.range, NameOf(kComponents, component.tag));
    ByteCursor bytes = component.content;
    const auto describeNext = [&](std::string_view name) {
        if (const std::optional<BerItem> item = TakeItem(sink, bytes)) {
            DescribeItem(sink, *item, name, 0);
        }
    };
    describeNext("Invoke identifier");
    if (component.tag == kInvoke) {
        if (bytes.Peek() == kLinkedId) {
            describeNext("Linked identifier");
        }
        DescribeOperation(sink, bytes, dialect);
    } else if (component.tag != kReturnResult) {
        describeNext(component.tag == kReturnError ? "Error" : "Problem");
        DescribeItems(sink, bytes, 0);
    } else if (const std::optional<BerItem> result = TakeItem(sink, bytes)) {
        DescribeOperation(sink, result->content, dialect);
    }
}

}  // namespace

void DescribeFacility(Sink& sink, ByteCursor content, Q931Dialect dialect) {
    const std::uint8_t profile =
        ReadOctetFields(sink, content, {{"Protocol profile", 0x1F, kProfiles}}) & 0x1F;
    if (profile != kRemoteOperations && profile != kNetworkingExtensions) {
        sink.Data(content, "Components");
        return;
    }
    while (const std::optional<BerItem> component = TakeItem(sink, content)) {
        if (component->tag >= kInvoke && component->tag <= kReject) {
            DescribeRemoteOperation(sink, *component, dialect);
        } else {
            DescribeItem(sink, *component, NameOf(kComponents, component->tag, "Unknown component"), 0);
        }
    }
}

}  // namespace tamsor::decode
