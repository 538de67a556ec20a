// Reads any bytes as a native capture file and as a foreign one (pcap or pcapng), the way a load does:
// every frame to the end or to the first fault. A native file holds frames of every kind, with fields
// that no link would give, so its frames are decoded too. Nothing may crash, hang, or allocate more than
// the bytes justify.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/capture/files/foreign_capture_file.h"
#include "engine/layers/decoding/decode_engine.h"
#include "fuzz/support/memory_file.h"

namespace {

template <class File, class Use>
void ReadAll(File& file, const std::string& path, Use use) {
    if (file.OpenForReading(path) != tamsor::FileErrorCode::None) {
        return;
    }
    std::uint64_t bytes = 0;
    while (std::unique_ptr<tamsor::CFrame> frame = file.ReadNextFrame()) {
        bytes += frame->GetDataLength();
        use(std::move(frame));
    }
    // What the frames hold came from the file.
    if (bytes > file.GetBytesRead()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libpcap and the serial file both want a path; this one needs no disk.
    const tamsor::fuzz::MemoryFile memory({reinterpret_cast<const char*>(data), size});
    if (!memory.IsOpen()) {
        return 0;
    }
    tamsor::CDecodeEngine engine;
    tamsor::CNativeCaptureFile native;
    ReadAll(native, memory.GetPath(), [&](std::unique_ptr<tamsor::CFrame> frame) {
        for (const tamsor::Handle<tamsor::CLayer>& layer : engine.DecodeFrame(std::move(frame))) {
            layer->DecodeDetails();
        }
    });
    tamsor::CForeignCaptureFile foreign;
    ReadAll(foreign, memory.GetPath(), [](std::unique_ptr<tamsor::CFrame>) {});
    return 0;
}
