#include "extensions/sccp/sccp_protocol.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "extensions/sccp/association/call_association.h"
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/sccp_message.h"
#include "extensions/sccp/wire/decode_text.h"
#include "extensions/sccp/wire/layout_walker.h"
#include "extensions/sccp/wire/message_header.h"

namespace tamsor::sccp {
namespace {

constexpr int kAttributeIdBytes = 4;

// A key ends at its NUL, so that whatever follows it in the stream stays there.
std::vector<std::string> ReadKeyParts(std::istream& in) {
    std::string key;
    std::getline(in >> std::ws, key, '\0');
    std::istringstream keyStream(key);
    std::vector<std::string> parts;
    for (std::string part; std::getline(keyStream, part, '|');) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

const MessageType* FindKnownType(SccpMessageId id) {
    for (const SccpVersion version : {SccpVersion::V401, SccpVersion::V303}) {
        if (const MessageType& type = FindMessageType(id, version); type.id != kUnknownMessageId) {
            return &type;
        }
    }
    return nullptr;
}

// Runs of NULs read as headers of the Keep Alive, whose id is 0, so a message without a body must be as
// long as its id.
bool MayStartMessage(const MessageHeader& header) {
    const MessageType* type = FindKnownType(header.id);
    const bool hasNoBody = type && type->layout.size() == 1;
    return IsPlausibleHeaderVersion(header.version) && (!hasNoBody || header.size == kMessageHeaderSize);
}

// Whether the messages from the start of `run` lead to its end: each header plausible, the last message
// perhaps cut short. A header that merely looks right turns up often in message bodies, so it takes a
// whole message behind it, and one more sign: messages that end exactly where the run does, a second
// header where the first message ends, or an id that the catalogue knows.
bool ResumesAt(std::span<const std::uint8_t> run, std::uint32_t maximumLength) {
    std::size_t messages = 0;
    std::size_t position = 0;
    std::optional<SccpMessageId> firstId;
    while (position < run.size()) {
        const std::optional<MessageHeader> header = ReadMessageHeader(run.subspan(position), maximumLength);
        if (!header || !MayStartMessage(*header)) {
            return false;
        }
        firstId = firstId.value_or(header->id);
        ++messages;
        position += header->size;
    }
    const bool endsExactly = position == run.size();
    const std::size_t wholeMessages = endsExactly ? messages : messages - 1;
    return wholeMessages > 0 && (endsExactly || messages > 1 || FindKnownType(*firstId));
}

// Whether the headers from the start of `payload` follow one another up to its end, where the last one may
// be cut. Bytes inside a message pass the header check often enough; the header behind them rarely does.
bool HeadersLeadToTheEnd(std::span<const std::uint8_t> payload, std::uint32_t maximumLength) {
    std::size_t position = 0;
    while (position + kMessageHeaderSize <= payload.size()) {
        const std::optional<MessageHeader> header =
            ReadMessageHeader(payload.subspan(position), maximumLength);
        if (!header) {
            return false;
        }
        position += header->size;
    }
    return true;
}

// Where the messages go on in a payload that starts inside one, as when a capture begins in the middle
// of a connection or misses a segment; the payload's size when they do not.
std::size_t FindResumption(std::span<const std::uint8_t> payload, std::uint32_t maximumLength) {
    // Every length from 4 up to the greatest maximum and every plausible version leave these bytes 0, and
    // the length's first two not both 0; that passes over most places at a glance.
    constexpr std::size_t kHighLengthByte = 2;
    static constexpr std::size_t kZeroBytes[] = {kHighLengthByte, 3, 5, 6, 7};
    const auto mayHoldHeader = [payload](std::size_t position) {
        const bool lengthIsSmall = payload[position] < sizeof(SccpMessageId) && payload[position + 1] == 0;
        return !lengthIsSmall && std::all_of(std::begin(kZeroBytes), std::end(kZeroBytes),
                                             [&](std::size_t byte) { return payload[position + byte] == 0; });
    };
    const auto at = [payload](std::size_t position) {
        return payload.begin() + static_cast<std::ptrdiff_t>(position);
    };
    for (std::size_t position = 1; position + kMessageHeaderSize <= payload.size(); ++position) {
        // Straight to the next place whose length could be small enough, and past a run of NULs, whose
        // length would be 0, to the last place in it.
        position = static_cast<std::size_t>(std::find(at(position + kHighLengthByte), payload.end(), 0) -
                                            payload.begin()) -
                   kHighLengthByte;
        if (payload[position] == 0 && position + kMessageHeaderSize <= payload.size()) {
            const auto nonZero =
                std::find_if(at(position), payload.end(), [](std::uint8_t byte) { return byte != 0; });
            position = std::max(position, static_cast<std::size_t>(nonZero - payload.begin()) - 1);
        }
        if (position + kMessageHeaderSize <= payload.size() && mayHoldHeader(position) &&
            ResumesAt(payload.subspan(position), maximumLength)) {
            return position;
        }
    }
    return payload.size();
}

}  // namespace

CSccpProtocol::CSccpProtocol() : attributeList_(*this) {
    attributes_ = attributeList_.All();
}

const CSccpMessage* CSccpProtocol::AsMessage(const CDecodeNode* node) const {
    return node && node->GetProtocol() == this ? static_cast<const CSccpMessage*>(node) : nullptr;
}

void CSccpProtocol::GetDefaultPorts(std::vector<std::string>& ports) const {
    ports.emplace_back("1:2000");
}

std::unique_ptr<CSccpMessage> CSccpProtocol::CreateMessage(SccpMessageId id, SccpVersion version,
                                                           std::span<const std::uint8_t> data) {
    return std::make_unique<CSccpMessage>(*this, FindMessageType(id, version), version, data);
}

bool CSccpProtocol::ParseMessages(std::span<const std::uint8_t> payload, std::vector<CDecodeNode*>& messages,
                                  int& bytesLeft) {
    if (payload.empty()) {
        return false;
    }
    const SccpVersion version = parameters_.Version();
    const std::uint32_t maximumLength = parameters_.MaximumMessageLength();
    std::vector<std::unique_ptr<CSccpMessage>> parsed;
    // The bytes before the first message are left to the caller, which sees where that message starts.
    std::size_t position =
        HeadersLeadToTheEnd(payload, maximumLength) ? 0 : FindResumption(payload, maximumLength);
    while (position < payload.size()) {
        const std::span<const std::uint8_t> rest = payload.subspan(position);
        const std::optional<MessageHeader> header = ReadMessageHeader(rest, maximumLength);
        if (!header) {
            // One bad header makes the earlier ones doubtful too: this may not be SCCP at all.
            bytesLeft = static_cast<int>(payload.size());
            return false;
        }
        parsed.push_back(CreateMessage(header->id, version, rest.first(std::min(header->size, rest.size()))));
        position += header->size;
    }
    if (parsed.empty()) {
        bytesLeft = static_cast<int>(payload.size());
        return false;
    }
    for (std::unique_ptr<CSccpMessage>& message : parsed) {
        messages.push_back(message.release());
    }
    bytesLeft = -static_cast<int>(position - payload.size());
    return true;
}

bool CSccpProtocol::DecodeMessage(std::span<const std::uint8_t> data, int level, std::uint32_t offset,
                                  std::ostream& out) const {
    const std::optional<MessageHeader> header = ReadMessageHeader(data, parameters_.MaximumMessageLength());
    if (!header || data.size() > header->size) {
        return false;
    }
    const SccpVersion version = parameters_.Version();
    const MessageType& type = FindMessageType(header->id, version);
    out << FormatDecodeText(ListFields(type.name, type.layout, version, data), level, offset, dictionary_);
    return true;
}

bool CSccpProtocol::DeleteMessage(CDecodeNode*& message) {
    if (!AsMessage(message)) {
        return false;
    }
    delete message;
    message = nullptr;
    return true;
}

void CSccpProtocol::CountMessage(const CDecodeNode* message) {
    if (const CSccpMessage* own = AsMessage(message)) {
        statistics_.Count(*own);
    }
}

bool CSccpProtocol::AssociateMessages(DecodeNodeList::iterator start, DecodeNodeList& candidates,
                                      DecodeNodeList& messages, DecodeNodeList& callStarts) const {
    const CSccpMessage* message = start == candidates.end() ? nullptr : AsMessage(*start);
    if (!message) {
        return false;
    }
    switch (message->GetAssociationRole()) {
    case AssociationRole::Registration:
        CRegisterAssociation(*this, candidates, messages).Associate(start);
        break;
    case AssociationRole::Unregistration:
    case AssociationRole::ConnectionStatistics:
    case AssociationRole::KeepAlive:
        CAssociationStrategy(*this, candidates, messages).Associate(start);
        break;
    case AssociationRole::Call:
        CSccpCallAssociation(*this, candidates, messages, callStarts).Associate(start);
        break;
    case AssociationRole::None:
        messages.push_back(message);
        break;
    }
    return true;
}

void CSccpProtocol::GetMessageKey(std::ostream& out, const CDecodeNode& message) const {
    if (const CSccpMessage* own = AsMessage(&message)) {
        out << own->GetMessageKey() << '\0';
    }
}

CDecodeNode* CSccpProtocol::LoadMessage(std::istream& key, std::span<const std::uint8_t> data) {
    const std::vector<std::string> parts = ReadKeyParts(key);
    if (parts.size() < 3) {
        return CreateMessage(kUnknownMessageId, parameters_.Version(), data).release();
    }
    const SccpVersion version = std::atoi(parts[1].c_str()) == 3 ? SccpVersion::V303 : SccpVersion::V401;
    const auto id = static_cast<SccpMessageId>(std::strtoul(parts[2].c_str(), nullptr, 10));
    return CreateMessage(id, version, data).release();
}

void CSccpProtocol::SaveAttribute(std::ostream& out, const CProtocolAttribute& attribute) const {
    if (attribute.GetProtocol() != this) {
        return;
    }
    const AttributeId id = CSccpAttributeList::IdOf(attribute);
    for (int byte = 0; byte < kAttributeIdBytes; ++byte) {
        out.put(static_cast<char>(id >> (8 * byte)));
    }
}

const CProtocolAttribute* CSccpProtocol::LoadAttribute(std::istream& in) const {
    AttributeId id = 0;
    for (int byte = 0; byte < kAttributeIdBytes; ++byte) {
        id |= static_cast<AttributeId>(in.get() & 0xFF) << (8 * byte);
    }
    return in ? attributeList_.FindAttribute(id) : nullptr;
}

}  // namespace tamsor::sccp
