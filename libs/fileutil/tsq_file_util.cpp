#include "libs/fileutil/tsq_file_util.h"

#include <pcap/pcap.h>
#include <stdio_ext.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "libs/fileutil/link_conversion.h"
#include "libs/fileutil/pcap_records.h"
#include "libs/fileutil/pcapng_sections.h"

namespace tamsor {
namespace {

constexpr const char* kExportableTypes[] = {"libpcap (tcpdump, Wireshark, etc.)"};
// The longest Ethernet packet that readers of pcap files accept.
constexpr std::uint32_t kSnapshotLength = 262144;
constexpr std::uint32_t kRecordHeaderSize = 16;
constexpr std::size_t kStreamBufferSize = 256 * 1024;
constexpr std::uint32_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::size_t kPageSize = 4096;

// The stream reads the file a whole buffer at a time from page-aligned offsets, so the system copies
// from the start of a page to the start of the buffer. A buffer a few bytes past a page boundary, where
// the general heap puts a large block, makes that copy about three times slower on some processors,
// and the thread that reads a capture is the one that the rest of a load waits for.
struct alignas(kPageSize) StreamPage {
    char bytes[kPageSize];
};
// The stream is told the whole size, so the pages must make it up exactly.
static_assert(kStreamBufferSize % kPageSize == 0);

}  // namespace

struct TsqFileUtil::Session {
    ~Session() {
        if (dumper) {
            pcap_dump_close(dumper);
        }
        if (pcap) {
            pcap_close(pcap);
        }
    }

    // libpcap moves every packet in two small transfers, so the stream's own cost counts.
    std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
        stream = std::fopen(path.c_str(), mode);
        if (stream) {
            std::setvbuf(stream, streamBuffer[0].bytes, _IOFBF, kStreamBufferSize);
            __fsetlocking(stream, FSETLOCKING_BYCALLER);
        }
        return stream;
    }

    // Left as the system gives it: the stream writes it before it reads it.
    std::unique_ptr<StreamPage[]> streamBuffer =
        std::make_unique_for_overwrite<StreamPage[]>(kStreamBufferSize / kPageSize);
    std::FILE* stream = nullptr;  // libpcap's, once it has accepted it
    pcap_t* pcap = nullptr;
    // Until libpcap takes over: the records that it would hand out unchanged are read here, without
    // two small transfers through the stream for each and a copy more.
    std::unique_ptr<CPcapRecords> records;
    pcap_dumper_t* dumper = nullptr;
    LinkConversion conversion = nullptr;
    Link link = Link::Ethernet;
    std::vector<std::uint8_t> converted;
};

TsqFileUtil::TsqFileUtil() = default;

TsqFileUtil::~TsqFileUtil() = default;

const char* TsqFileUtil::GetExportableType(int index) {
    return static_cast<std::size_t>(index) < std::size(kExportableTypes) ? kExportableTypes[index] : nullptr;
}

TsqFileUtil::Status TsqFileUtil::OpenPull(const std::filesystem::path& path) {
    Close();
    readError_.clear();
    auto session = std::make_unique<Session>();
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored) || !session->OpenStream(path, "rbe")) {
        return Status::CannotOpen;
    }
    char error[PCAP_ERRBUF_SIZE];
    session->pcap = pcap_fopen_offline(session->stream, error);
    if (!session->pcap) {
        std::fclose(std::exchange(session->stream, nullptr));
        if (IsPcapngWithoutInterfaces(path)) {
            // A capture of no packets: nothing is left to read.
            session_ = std::move(session);
            return Status::Ok;
        }
        readError_ = error;
        return Status::UnknownFileType;
    }
    const int linkType = pcap_datalink(session->pcap);
    // A raw IP packet stays as it was captured: a made-up header would pass for captured bytes.
    session->link = IsRawIpLink(linkType) ? Link::Ip : Link::Ethernet;
    session->conversion = session->link == Link::Ip ? nullptr : FindLinkConversion(linkType);
    if (linkType != DLT_EN10MB && session->link != Link::Ip && !session->conversion) {
        return Status::UnsupportedEncapsulation;
    }
    // The links whose packets libpcap hands out as the file holds them.
    if (linkType == DLT_EN10MB || session->link == Link::Ip) {
        session->records = CPcapRecords::Open(::fileno(session->stream), pcap_snapshot(session->pcap));
    }
    session_ = std::move(session);
    return Status::Ok;
}

std::optional<TsqFileUtil::Packet> TsqFileUtil::GetNextData() {
    if (!session_ || !session_->pcap || session_->dumper || !readError_.empty()) {
        return std::nullopt;
    }
    if (session_->records) {
        if (const auto record = session_->records->Next()) {
            return MakePacket(record->data, record->seconds, record->microseconds);
        }
        // From the record that the reader stops at, libpcap reads the rest of the file as it would have
        // read the whole of it, with its own checks and messages.
        const std::uint64_t offset = session_->records->GetOffset();
        session_->records.reset();
        if (::fseeko(session_->stream, static_cast<off_t>(offset), SEEK_SET) != 0) {
            readError_ = "cannot go back to the packet at offset " + std::to_string(offset);
            return std::nullopt;
        }
    }
    pcap_pkthdr* header = nullptr;
    const u_char* bytes = nullptr;
    if (const int result = pcap_next_ex(session_->pcap, &header, &bytes); result != 1) {
        if (result == PCAP_ERROR) {
            readError_ = pcap_geterr(session_->pcap);
        }
        return std::nullopt;
    }
    return MakePacket({bytes, header->caplen}, static_cast<std::uint32_t>(header->ts.tv_sec),
                      static_cast<std::uint32_t>(header->ts.tv_usec));
}

TsqFileUtil::Packet TsqFileUtil::MakePacket(std::span<const std::uint8_t> data, std::uint32_t seconds,
                                            std::uint32_t microseconds) {
    // Some writers let the microseconds run past a second.
    Packet packet{data, seconds + microseconds / kMicrosecondsPerSecond,
                  microseconds % kMicrosecondsPerSecond, session_->link};
    if (session_->conversion) {
        session_->conversion(packet.data, session_->converted);
        packet.data = session_->converted;
    }
    return packet;
}

std::uint64_t TsqFileUtil::GetReadPosition() const {
    if (!session_ || !session_->stream) {
        return 0;
    }
    if (session_->records) {
        return session_->records->GetOffset();
    }
    return static_cast<std::uint64_t>(std::max<off_t>(::ftello(session_->stream), 0));
}

TsqFileUtil::Status TsqFileUtil::OpenDump(const std::filesystem::path& path, int type) {
    Close();
    if (!GetExportableType(type)) {
        return Status::UnknownFileType;
    }
    auto session = std::make_unique<Session>();
    session->pcap = pcap_open_dead(DLT_EN10MB, kSnapshotLength);
    if (!session->pcap || !session->OpenStream(path, "wbe")) {
        return Status::CannotOpen;
    }
    session->dumper = pcap_dump_fopen(session->pcap, session->stream);
    if (!session->dumper) {
        return Status::CannotOpen;
    }
    session_ = std::move(session);
    return Status::Ok;
}

std::uint32_t TsqFileUtil::PutNextData(const Packet& packet) {
    if (!session_ || !session_->dumper) {
        return 0;
    }
    std::span<const std::uint8_t> frame = packet.data;
    if (packet.link == Link::Ip) {
        AddEthernetHeader(packet.data, session_->converted);
        frame = session_->converted;
    }
    pcap_pkthdr header = {};
    header.ts.tv_sec = packet.seconds;
    header.ts.tv_usec = packet.microseconds;
    header.len = static_cast<std::uint32_t>(frame.size());
    header.caplen = std::min(header.len, kSnapshotLength);
    const u_char nothing = 0;
    pcap_dump(reinterpret_cast<u_char*>(session_->dumper), &header, frame.empty() ? &nothing : frame.data());
    return std::ferror(session_->stream) ? 0 : kRecordHeaderSize + header.caplen;
}

bool TsqFileUtil::Close() {
    const bool written = !session_ || !session_->dumper ||
                         (pcap_dump_flush(session_->dumper) == 0 && !std::ferror(session_->stream));
    session_.reset();
    return written;
}

}  // namespace tamsor
