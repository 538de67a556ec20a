#include "engine/layers/decoding/extension_parsing.h"

#include <optional>

#include "engine/extension/decode_node.h"
#include "engine/extension/extension_protocol.h"

namespace tamsor {
namespace {

using decode::Framing;

// An extension may refuse a whole payload that ends inside a header. Headers are shorter than this.
constexpr std::size_t kMaxHeaderSize = 16;

// Extensions cannot be asked for a length, so they parse and the messages are thrown away. Nothing when
// the extension finds no message.
std::optional<Framing> TryParsing(CExtensionProtocol& extension, Bytes bytes) {
    std::vector<CDecodeNode*> messages;
    int bytesLeft = 0;
    extension.ParseMessages(bytes, messages, bytesLeft);
    if (messages.empty()) {
        return std::nullopt;
    }
    const auto firstStart = static_cast<std::size_t>(messages.front()->GetData().data() - bytes.data());
    const auto lastStart = static_cast<std::size_t>(messages.back()->GetData().data() - bytes.data());
    const bool isOnlyMessage = messages.size() == 1;
    DeleteMessages(messages);
    if (firstStart != 0) {
        // The stream starts inside a message; the extension found where the next one begins.
        return Framing::Garbage(firstStart);
    }

    const auto difference = static_cast<std::size_t>(std::abs(std::int64_t{bytesLeft}));
    if (bytesLeft >= 0) {
        return Framing::Message(difference < bytes.size() ? bytes.size() - difference : bytes.size());
    }
    return isOnlyMessage ? Framing::Incomplete(bytes.size() + difference) : Framing::Message(lastStart);
}

}  // namespace

std::vector<CDecodeNode*> ParseExtensionMessages(CExtensionProtocol& extension, Bytes payload) {
    std::vector<CDecodeNode*> messages;
    int bytesLeft = 0;
    extension.ParseMessages(payload, messages, bytesLeft);
    return messages;
}

Framing FrameExtensionMessages(CExtensionProtocol& extension, Bytes stream, std::size_t scanned) {
    for (std::size_t cut = 0; cut < std::min(kMaxHeaderSize, stream.size()); ++cut) {
        const std::optional<Framing> framing = TryParsing(extension, stream.first(stream.size() - cut));
        if (framing && (cut == 0 || framing->kind != Framing::Kind::Incomplete)) {
            return *framing;
        }
    }
    if (stream.size() < kMaxHeaderSize) {
        return Framing::Incomplete();
    }
    // What was kept as a possible header was none; the bytes that came since get their own chance.
    return Framing::Garbage(scanned != 0 ? scanned : stream.size());
}

}  // namespace tamsor
