// Reads any bytes as a native capture file and as a foreign one (pcap or pcapng), the way a load does:
// every frame to the end or to the first fault. A native file holds frames of every kind, with fields
// that no link would give, so its frames are decoded too. Nothing may crash, hang, or allocate more than
// the bytes justify.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/capture/files/foreign_capture_file.h"
#include "engine/layers/decoding/decode_engine.h"

namespace {

// libpcap and the serial file both want a path; this one needs no disk.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : descriptor_(::memfd_create("capture", 0)) {
        if (descriptor_ >= 0 && ::write(descriptor_, data, size) != static_cast<ssize_t>(size)) {
            ::close(std::exchange(descriptor_, -1));
        }
    }
    ~MemoryFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    std::string GetPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};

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
    const MemoryFile memory(data, size);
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
