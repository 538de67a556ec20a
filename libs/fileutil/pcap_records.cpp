#include "libs/fileutil/pcap_records.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tamsor {
namespace {

constexpr std::uint32_t kMagic = 0xA1B2C3D4;
constexpr std::uint32_t kSwappedMagic = 0xD4C3B2A1;
constexpr std::uint16_t kMajorVersion = 2;
constexpr std::uint16_t kMinorVersion = 4;
constexpr std::size_t kRecordHeaderSize = 16;
constexpr std::size_t kPageSize = 4096;

std::uint32_t Swap(std::uint32_t word) {
    return __builtin_bswap32(word);
}

std::uint16_t Swap(std::uint16_t half) {
    return __builtin_bswap16(half);
}

}  // namespace

std::unique_ptr<CPcapRecords> CPcapRecords::Open(int fd, std::uint32_t snapshot) {
    std::array<std::uint8_t, kFileHeaderSize> header{};
    if (::pread(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) ||
        kRecordHeaderSize + snapshot + kPageSize > kBufferSize) {
        return nullptr;
    }
    std::uint32_t magic = 0;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::memcpy(&magic, header.data(), sizeof magic);
    std::memcpy(&major, header.data() + 4, sizeof major);
    std::memcpy(&minor, header.data() + 6, sizeof minor);
    // The file's order is told by its magic number as the machine reads it; a nanosecond file's magic
    // is neither, and its times are libpcap's to scale.
    const bool isSwapped = magic == kSwappedMagic;
    if (isSwapped) {
        major = Swap(major);
        minor = Swap(minor);
    }
    if ((magic != kMagic && !isSwapped) || major != kMajorVersion || minor != kMinorVersion) {
        return nullptr;
    }
    return std::make_unique<CPcapRecords>(fd, isSwapped, snapshot);
}

CPcapRecords::CPcapRecords(int fd, bool isSwapped, std::uint32_t snapshot)
    : fd_(fd),
      isSwapped_(isSwapped),
      snapshot_(snapshot),
      buffer_(std::make_unique_for_overwrite<Block>()),
      next_(kFileHeaderSize),
      end_(kFileHeaderSize) {}

std::optional<CPcapRecords::Record> CPcapRecords::Next() {
    if (!Hold(kRecordHeaderSize)) {
        return std::nullopt;
    }
    const std::uint32_t seconds = ReadWord(next_);
    const std::uint32_t microseconds = ReadWord(next_ + 4);
    const std::uint32_t captured = ReadWord(next_ + 8);
    const std::uint32_t original = ReadWord(next_ + 12);
    if (captured > snapshot_ || captured > original || !Hold(kRecordHeaderSize + captured)) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer_->bytes) + next_ + kRecordHeaderSize;
    next_ += kRecordHeaderSize + captured;
    return Record{{bytes, captured}, seconds, microseconds};
}

std::uint32_t CPcapRecords::ReadWord(std::size_t at) const {
    std::uint32_t word = 0;
    std::memcpy(&word, buffer_->bytes + at, sizeof word);
    return isSwapped_ ? Swap(word) : word;
}

bool CPcapRecords::Refill(std::size_t size) {
    // What is left of the last read moves to the front, to the same place in its page as it has in the
    // file: the system then copies each read from the file's pages to whole pages of the buffer.
    std::byte* const buffer = buffer_->bytes;
    const std::size_t carried = next_ / kPageSize * kPageSize;
    std::memmove(buffer, buffer + carried, end_ - carried);
    base_ += carried;
    next_ -= carried;
    end_ -= carried;
    while (end_ - next_ < size) {
        const ssize_t got = ::pread(fd_, buffer + end_, kBufferSize - end_, static_cast<off_t>(base_ + end_));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace tamsor
