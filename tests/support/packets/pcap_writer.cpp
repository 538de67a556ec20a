/*
 * Stores frames as pcap: the constructor writes the file header, and each Write adds a record
 * header and the frame's bytes. Header fields go out in the host's byte order, which a reader
 * learns from the magic number.
 */
#include "tests/support/packets/pcap_writer.h"

namespace tamsor::test {

PcapWriter::PcapWriter(const std::filesystem::path& path, std::uint32_t linkType) {
    constexpr std::uint32_t kMagic = 0xA1B2C3D4;
    constexpr std::uint32_t kVersion2Point4 = 0x00040002;
    constexpr std::uint32_t kSnapLength = 262144;
    // Set before the open, so that a file that can't be opened throws here, as a failed write does
    // later.
    file_.exceptions(std::ios::failbit | std::ios::badbit);
    file_.open(path, std::ios::binary);
    WriteWords({kMagic, kVersion2Point4, 0, 0, kSnapLength, linkType});
}

void PcapWriter::Write(Bytes frame, std::int64_t microseconds) {
    const auto length = static_cast<std::uint32_t>(frame.size());
    // WritePcap's second frame gets 1700000000 s and 20000 µs. Captured and original length are
    // equal, as no frame is cut.
    WriteWords({static_cast<std::uint32_t>(microseconds / 1'000'000),
                static_cast<std::uint32_t>(microseconds % 1'000'000), length, length});
    file_ << AsText(frame);
}

void PcapWriter::WriteWords(std::initializer_list<std::uint32_t> words) {
    file_.write(reinterpret_cast<const char*>(words.begin()), std::ssize(words) * 4);
}

void WritePcap(const std::filesystem::path& path, const std::vector<Packet>& frames) {
    PcapWriter writer(path);
    std::int64_t time = kCaptureStart;
    for (const Packet& frame : frames) {
        writer.Write(frame, time);
        time += 20'000;
    }
}

}  // namespace tamsor::test
