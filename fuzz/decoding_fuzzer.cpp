// Runs a sequence of frames through the decode engine, then asks every layer it made for its decode text,
// its filter answers and its call message, and writes it to a cache record and reads it back, which must
// answer the same.
//
// Input: one byte whose lowest bit chooses raw IP frames over Ethernet ones, whose next four bits choose
// what the user has assigned to a few well-known ports and whose top three bits, when not 0, make every frame
// one from a TDM span with that link subtype less one, then frames, each a 16-bit big-endian length, a byte
// of seconds since the frame before, and the frame's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"
#include "fuzz/support/port_assignments.h"

namespace tamsor {
namespace {

constexpr std::size_t kMaxFrames = 64;
// Real traffic runs on these, so an assignment there decodes it as something else.
constexpr std::uint16_t kAssignedPorts[] = {5004, 5060, 1720, 2944, 16384};

// A criterion of each kind of layer, with a value that some inputs will hit.
const CTsqEvent& Events(std::size_t index) {
    using Id = FilterCriterionId;
    static const CTsqEvent events[] = {
        CTsqEvent(Id::MacSourceAddress, "02-00-0a-00-00-01"),
        CTsqEvent(Id::IpSourceAddress, "10.0.0.1"),
        CTsqEvent(Id::TextSearch, "sip"),
        CTsqEvent(Id::UdpSourcePort, "5060"),
        CTsqEvent(Id::TcpDestinationPort, "5060"),
        CTsqEvent(Id::SipInvite),
        CTsqEvent(Id::SipCallId, "a"),
        CTsqEvent(Id::SipResponseCode, "200"),
        CTsqEvent(Id::SipMediaEndpoint, "10.0.0.1:4000"),
        CTsqEvent(Id::SipT),
        CTsqEvent(Id::RtpSequenceNumber, "1"),
        CTsqEvent(Id::Rfc2833Event, "#"),
        CTsqEvent(Id::RtcpPackets),
        CTsqEvent(Id::IsdnSetup),
        CTsqEvent(Id::QsigCallingPartyNumber, "1"),
        CTsqEvent(Id::IsupCic, "1"),
        CTsqEvent(Id::Ss7Opc, "0.0.1"),
        CTsqEvent(Id::TupAddressSignal, "1"),
        CTsqEvent(Id::CorvomuxContextId, "1"),
    };
    return events[index % std::size(events)];
}

constexpr std::size_t kEventCount = 19;

const std::filesystem::path& RecordPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tamsor-fuzz-record-" + std::to_string(::getpid()));
    return path;
}

Handle<CLayer> ReadBack(const CLayer& layer) {
    CSerialFile out;
    if (!out.Open(RecordPath(), CSerialFile::Mode::Create)) {
        return nullptr;
    }
    layer.Write(out);
    out.Close();
    CSerialFile in;
    if (!in.Open(RecordPath(), CSerialFile::Mode::Read)) {
        return nullptr;
    }
    Handle<CLayer> copy = CLayer::CreateFromFile(in);
    if (!copy) {
        std::abort();
    }
    copy->Read(in);
    return copy;
}

void Check(const CLayer& layer) {
    const std::string text = layer.DecodeDetails();
    if (text != layer.DecodeDetails()) {
        std::abort();
    }
    CTrafficStatistics statistics;
    layer.UpdateStatistics(statistics);
    for (const CallMessageMode mode :
         {CallMessageMode::Flow, CallMessageMode::Query, CallMessageMode::Detailed}) {
        layer.CreateCallMessage(mode);
    }
    const Handle<CLayer> copy = ReadBack(layer);
    if (!copy) {
        return;
    }
    if (copy->GetTypeWord() != layer.GetTypeWord() || copy->GetName() != layer.GetName() ||
        copy->DecodeDetails() != text || copy->GetSourceAddress() != layer.GetSourceAddress() ||
        copy->GetDestinationPort() != layer.GetDestinationPort()) {
        std::abort();
    }
    for (std::size_t index = 0; index < kEventCount; ++index) {
        if (copy->Match(Events(index)) != layer.Match(Events(index))) {
            std::abort();
        }
    }
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    if (size == 0) {
        return 0;
    }
    const bool isRaw = (data[0] & 1) != 0;
    const unsigned tdmSubtype = data[0] >> 5;
    ByteCursor input(Bytes(data + 1, size - 1));
    CDecodeEngine engine;
    if (const auto protocol = fuzz::kAssignments[(data[0] >> 1 & 0xF) % std::size(fuzz::kAssignments)]) {
        for (const std::uint16_t port : kAssignedPorts) {
            engine.SetPortProtocol(port, *protocol, TransportCode::Udp);
            engine.SetPortProtocol(port, *protocol, TransportCode::Tcp);
        }
    }
    FrameTime time{1'000'000'000, 0};
    for (std::size_t count = 0; count < kMaxFrames && input.Has(3); ++count) {
        const std::size_t length = input.U16();
        time.seconds += input.U8();
        const Bytes bytes = input.TakeBytes(std::min(length, input.Remaining()));
        std::unique_ptr<CFrame> frame;
        if (tdmSubtype != 0) {
            frame = std::make_unique<CTdmFrame>(bytes, time, count % 3,
                                                static_cast<TdmLinkSubtype>(tdmSubtype - 1));
        } else if (isRaw) {
            frame = std::make_unique<CFrame>(bytes, time);
        } else {
            frame = std::make_unique<CEthFrame>(bytes, time);
        }
        for (const Handle<CLayer>& layer : engine.DecodeFrame(std::move(frame))) {
            Check(*layer);
        }
    }
    return 0;
}
