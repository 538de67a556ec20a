// Reads any bytes as a TCP payload of SCCP messages under both protocol versions, and as a phrase
// dictionary file. Every message is asked every question that the host asks: nothing may crash, hang,
// or read outside its bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/extension/call_sinks.h"
#include "extensions/sccp/sccp_message.h"
#include "extensions/sccp/sccp_protocol.h"

namespace {

using namespace tamsor;
using namespace tamsor::sccp;

struct Sinks final : CCallTextSink, CMediaAddressCollector {
    void SetText(CallText, std::string_view text) override { size += text.size(); }
    void AddAddress(std::string_view address, std::uint16_t, int, std::string_view codec) override {
        size += address.size() + codec.size();
    }

    std::size_t size = 0;
};

void AskEverything(CSccpProtocol& protocol, const CDecodeNode& node) {
    const CSccpMessage& message = *protocol.AsMessage(&node);
    std::ostringstream out;
    message.Dump(3, 0x36, out);
    protocol.DecodeMessage(message.GetData(), 3, 0x36, out);
    for (const CProtocolAttribute* attribute : protocol.GetAttributes()) {
        std::string value;
        attribute->Accept(message, value);
    }
    Sinks sinks;
    message.ReportParties(&sinks);
    message.ReportMediaAddresses(sinks);
    message.GetAssociationRole();
    message.GetCallReference();
    message.GetLineInstance();
    protocol.CountMessage(&message);

    // A message rebuilt from its key decodes the same bytes again.
    std::stringstream key;
    protocol.GetMessageKey(key, message);
    CDecodeNode* loaded = protocol.LoadMessage(key, message.GetData());
    protocol.DeleteMessage(loaded);
}

void ParsePayload(CSccpProtocol& protocol, std::span<const std::uint8_t> payload) {
    std::vector<CDecodeNode*> messages;
    int bytesLeft = 0;
    protocol.ParseMessages(payload, messages, bytesLeft);
    for (const CDecodeNode* message : messages) {
        AskEverything(protocol, *message);
    }
    if (!messages.empty()) {
        DecodeNodeList candidates(messages.begin(), messages.end());
        DecodeNodeList found;
        DecodeNodeList callStarts;
        protocol.AssociateMessages(candidates.begin(), candidates, found, callStarts);
    }
    DeleteMessages(messages);
}

// The dictionary reader wants a path; this one needs no disk.
void LoadDictionary(CSccpProtocol& protocol, std::span<const std::uint8_t> bytes) {
    const int descriptor = ::memfd_create("dictionary", 0);
    if (descriptor < 0) {
        return;
    }
    if (::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
        protocol.LoadDictionary("/proc/self/fd/" + std::to_string(descriptor));
    }
    ::close(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CSccpProtocol* const protocol = new CSccpProtocol;
    const std::span<const std::uint8_t> bytes(data, size);
    // Text that looks like markup goes to the dictionary, so that both readers get inputs that reach deep.
    if (size > 0 && data[0] == '<') {
        LoadDictionary(*protocol, bytes);
        // A Display Text whose text is a phrase number.
        constexpr std::size_t kTextOffset = 12;
        std::vector<std::uint8_t> text(kTextOffset + 32);
        text[0] = 36;
        text[8] = 0x99;
        text[kTextOffset] = 0x80;
        for (std::uint8_t index = 0; index < 128; index += 7) {
            text[kTextOffset + 1] = index;
            ParsePayload(*protocol, text);
        }
        return 0;
    }
    for (const char* version : {"1", "0"}) {
        protocol->GetParameters()[SccpParameters::kVersion].SetValue(version);
        ParsePayload(*protocol, bytes);
    }
    protocol->ResetStatistics();
    return 0;
}
