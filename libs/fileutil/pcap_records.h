// Reads the records of a classic pcap file a large block at a time and hands each out where it lies in
// the block, for the common file whose records need nothing done to them. The first record that does
// (cut to the snapshot length, shorter than its header says, past the end of the file) is where this
// reader stops, so that libpcap takes the rest of the file from there. The reading thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tamsor {

class CPcapRecords {
public:
    // The size of a classic pcap file's header.
    static constexpr std::size_t kFileHeaderSize = 24;

    struct Record {
        std::span<const std::uint8_t> data;  // valid until the next record is asked for
        std::uint32_t seconds = 0;
        std::uint32_t microseconds = 0;
    };

    // When the file, open for reading at `fd`, is a pcap file of version 2.4 with microsecond times,
    // a reader of its records up to `snapshot` bytes each, from the first; otherwise none. The caller
    // keeps `fd` open while the reader lives.
    static std::unique_ptr<CPcapRecords> Open(int fd, std::uint32_t snapshot);

    CPcapRecords(int fd, bool isSwapped, std::uint32_t snapshot);

    // Nothing where the reader stops: at the end of the file, at a fault of the system, or at a record
    // that it does not hand out as it stands. GetOffset then gives where that record begins.
    std::optional<Record> Next();
    // Where in the file the next record begins.
    std::uint64_t GetOffset() const { return base_ + next_; }

private:
    // Half a megabyte a read: a load of a large file makes a few hundred calls, and a record of the largest
    // snapshot that libpcap takes for Ethernet still fits beside the part of a page carried over.
    static constexpr std::size_t kBufferSize = 512 * 1024;
    // One object, so that every place in the buffer is within its array.
    struct alignas(4096) Block {
        std::byte bytes[kBufferSize];
    };

    std::uint32_t ReadWord(std::size_t at) const;
    // Makes the `size` bytes from the next record on be in the buffer; false where the file ends first.
    // Nearly every record is in the buffer already.
    bool Hold(std::size_t size) { return size <= end_ - next_ || Refill(size); }
    bool Refill(std::size_t size);

    int fd_ = -1;
    bool isSwapped_ = false;
    std::uint32_t snapshot_ = 0;
    std::unique_ptr<Block> buffer_;
    // The file's offset of the buffer's first byte, and the next record and the end of what was read, in
    // the buffer.
    std::uint64_t base_ = 0;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

}  // namespace tamsor
