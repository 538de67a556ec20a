// Reads pcap and pcapng files and writes pcap files. A raw IP packet comes out as the file holds it;
// every other one as an Ethernet frame, whatever it was captured on. One thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tamsor {

class TsqFileUtil {
public:
    enum class Status { Ok = 0, CannotOpen = -1, UnknownFileType = -3, UnsupportedEncapsulation = -8 };

    // What the packet's bytes begin with.
    enum class Link { Ethernet, Ip };

    struct Packet {
        std::span<const std::uint8_t> data;  // valid until the next read
        std::uint32_t seconds = 0;
        std::uint32_t microseconds = 0;
        Link link = Link::Ethernet;
    };

    TsqFileUtil();
    ~TsqFileUtil();

    // The name of the export type with that number; null past the last.
    static const char* GetExportableType(int index);

    // The format is recognised by content. A pcapng file whose sections describe no interface opens as
    // a file of no packets.
    Status OpenPull(const std::filesystem::path& path);
    // Nothing at the end of the file, and at a fault, which GetReadError then describes; it describes
    // too why OpenPull found no known file type.
    std::optional<Packet> GetNextData();
    const std::string& GetReadError() const { return readError_; }
    // How far into the file reading has come.
    std::uint64_t GetReadPosition() const;

    Status OpenDump(const std::filesystem::path& path, int type);
    // The file holds Ethernet frames, so an IP packet is written behind an Ethernet header without
    // addresses. Returns the bytes written; 0 once writing has failed.
    std::uint32_t PutNextData(const Packet& packet);

    // False when anything written did not reach the file.
    bool Close();

private:
    struct Session;

    Packet MakePacket(std::span<const std::uint8_t> data, std::uint32_t seconds, std::uint32_t microseconds);

    std::unique_ptr<Session> session_;
    std::string readError_;
};

}  // namespace tamsor
