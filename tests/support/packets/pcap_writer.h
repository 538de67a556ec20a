// Writes Ethernet frames to a pcap file without libpcap, so that its files can check our own reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// 14 November 2023, in microseconds since 1970.
inline constexpr std::int64_t kCaptureStart = 1'700'000'000'000'000;

// Throws when the file cannot be written.
class PcapWriter {
public:
    static constexpr std::uint32_t kEthernet = 1;
    static constexpr std::uint32_t kRawIp = 101;

    explicit PcapWriter(const std::filesystem::path& path, std::uint32_t linkType = kEthernet);

    void Write(Bytes frame, std::int64_t microseconds);

private:
    void WriteWords(std::initializer_list<std::uint32_t> words);

    std::ofstream file_;
};

// The frames 20 ms apart, from kCaptureStart on.
void WritePcap(const std::filesystem::path& path, const std::vector<Packet>& frames);

}  // namespace tamsor::test
