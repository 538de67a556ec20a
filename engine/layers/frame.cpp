/*
 * Keeps captured frames on the frame heap and moves them to and from files as records. Allocate
 * alone takes and frees the bytes, so data_ and length_ change together. A record is a kind word,
 * the length, the time, the bytes, a source id from version 2 on, and a tail that depends on the
 * kind. Load reads the kind word to pick the class, and Read then takes the rest in the order in
 * which Write put it.
 */
#include "engine/layers/frame.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "engine/base/serial_file.h"
#include "libs/decode/byte_cursor.h"

namespace tamsor {
namespace {

// Records of older files carry no source id.
constexpr std::uint32_t kFirstVersionWithSourceId = 2;
constexpr std::size_t kLinkTypeNameSize = 16;
constexpr std::uint32_t kSubtypeMask = 0xFF;

// By TdmLinkSubtype.
constexpr std::string_view kTdmLinkTypeNames[] = {"Q.921",      "MTP2",        "Q.703",
                                                  "Q.703_JNTT", "Q.703_CHINA", "QSIG"};

FrameTime CopyCaptureStamp(const CaptureStamp& stamp) {
    return {static_cast<std::uint32_t>(stamp.seconds), static_cast<std::uint32_t>(stamp.microseconds)};
}

// Never null: it starts as the plain copy, and the setter stores that in place of a null, so
// ConvertCaptureStamp calls it without a test. Release and acquire make what the installing thread
// wrote before visible to a converting thread.
std::atomic<CaptureStampConverter> captureStampConverter = CopyCaptureStamp;

}  // namespace

void SetCaptureStampConverter(CaptureStampConverter converter) {
    captureStampConverter.store(converter ? converter : CopyCaptureStamp, std::memory_order_release);
}

FrameTime ConvertCaptureStamp(const CaptureStamp& stamp) {
    return captureStampConverter.load(std::memory_order_acquire)(stamp);
}

CFrame::CFrame(std::span<const std::uint8_t> data, FrameTime time) : time_(time) {
    Allocate(data.size());
    std::copy(data.begin(), data.end(), data_);
}

CFrame::CFrame(const CFrame& other) : CFrame(other.GetData(), other.time_) {
    sourceId_ = other.sourceId_;
}

CFrame::~CFrame() {
    Allocate(0);
}

// The block is one byte longer than length_, and FreeFrameMemory must be given that same size.
// Length 0 takes no block and leaves data_ null, which is how the destructor frees the bytes.
void CFrame::Allocate(std::size_t length) {
    // The zero behind the bytes lets a text protocol's message be read as a terminated text.
    auto* block = static_cast<std::uint8_t*>(length != 0 ? AllocateFrameMemory(length + 1) : nullptr);
    if (block) {
        block[length] = 0;
    }
    if (data_) {
        FreeFrameMemory(data_, std::size_t{length_} + 1);
    }
    data_ = block;
    length_ = static_cast<std::uint32_t>(length);
}

std::unique_ptr<CFrame> CFrame::CreateFromFile(CSerialFile& file) {
    const auto kind = static_cast<FrameKind>(file.ReadWord());
    if (file.Failed()) {
        return nullptr;
    }
    switch (kind) {
    case FrameKind::Raw:
        return std::make_unique<CFrame>();
    case FrameKind::Ethernet:
        return std::make_unique<CEthFrame>();
    case FrameKind::Tdm:
        return std::make_unique<CTdmFrame>();
    case FrameKind::Payload:
        return std::make_unique<CPayloadFrame>();
    }
    return nullptr;
}

std::unique_ptr<CFrame> CFrame::Load(CSerialFile& file) {
    std::unique_ptr<CFrame> frame = CreateFromFile(file);
    if (frame) {
        frame->Read(file);
    } else {
        // An unknown kind has to fail the file here: the length of its tail, and so the start of
        // the next record, cannot be known.
        file.SetFailed();
    }
    return file.Failed() ? nullptr : std::move(frame);
}

std::unique_ptr<CFrame> CFrame::Clone() const {
    return std::unique_ptr<CFrame>(new CFrame(*this));
}

std::uint32_t CFrame::Write(CSerialFile& file) const {
    const std::uint64_t start = file.GetPosition();
    const std::uint32_t header[] = {GetTypeWord(), length_, time_.seconds, time_.microseconds};
    file.WriteBytes(header, sizeof header);
    file.WriteBytes(data_, length_);
    if (file.GetVersion() >= kFirstVersionWithSourceId) {
        file.WriteWord(sourceId_);
    }
    WriteTail(file);
    return static_cast<std::uint32_t>(file.GetPosition() - start);
}

std::uint32_t CFrame::Read(CSerialFile& file) {
    const std::uint64_t start = file.GetPosition();
    const std::uint32_t length = file.ReadWord();
    time_.seconds = file.ReadWord();
    time_.microseconds = file.ReadWord();
    // Tested before the allocation, so a damaged length cannot ask for up to 4 GB. After a failure
    // the frame holds no bytes, and ReadBytes is asked for none.
    if (length > file.GetBytesLeft()) {
        file.SetFailed();
    }
    Allocate(file.Failed() ? 0 : length);
    file.ReadBytes(data_, length_);
    if (file.GetVersion() >= kFirstVersionWithSourceId) {
        sourceId_ = file.ReadWord();
    }
    ReadTail(file);
    return static_cast<std::uint32_t>(file.GetPosition() - start);
}

std::unique_ptr<CFrame> CEthFrame::Clone() const {
    return std::make_unique<CEthFrame>(*this);
}

CTdmFrame::CTdmFrame(std::span<const std::uint8_t> data, FrameTime time, std::uint32_t channelWord,
                     TdmLinkSubtype subtype)
    : CFrame(data, time),
      channelWord_(channelWord),
      subtype_(static_cast<TdmLinkSubtype>(static_cast<std::uint32_t>(subtype) & kSubtypeMask)) {}

// Adds the reading to the wall clock time of counter zero. If the wall clock showed 1000 s when
// the monotonic clock showed 100 s, zero lies at 900 s, and a counter of 150,000,000,000 ns gives
// 1050 s.
FrameTime CTdmFrame::TimeFromCounter(std::uint64_t counter) {
    using namespace std::chrono;
    // Taken once, so that the frames of a span keep their spacing when the wall clock is set.
    static const nanoseconds wallClockAtZero =
        system_clock::now().time_since_epoch() - steady_clock::now().time_since_epoch();
    const auto sinceZero = static_cast<std::int64_t>(counter / 1000);
    return FrameTime::FromMicroseconds(duration_cast<microseconds>(wallClockAtZero).count() + sinceZero);
}

std::unique_ptr<CTdmFrame> CTdmFrame::FromBoardRecord(std::span<const std::uint8_t> record,
                                                      TdmLinkSubtype subtype) {
    constexpr std::size_t kDataArea = 520;
    constexpr std::size_t kGapBeforeStamp = 6;
    ByteCursor cursor(record);
    const Bytes dataArea = cursor.TakeBytes(kDataArea);
    const std::uint16_t length = cursor.U16Le();
    cursor.Skip(kGapBeforeStamp);
    const std::uint64_t stampLow = cursor.U32Le();
    // The low half is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation.
    const std::uint64_t stamp = stampLow | std::uint64_t{cursor.U32Le()} << 32;
    const std::uint32_t board = cursor.U16Le();
    cursor.Skip(2);
    const std::uint32_t span = cursor.U16Le();
    // One test after the last read covers them all: a record needs 542 bytes, up to the end of the
    // span number.
    if (!cursor.Ok()) {
        return nullptr;
    }
    // A length above 520 is cut to the data area. Board 2 and span 3 give the channel word
    // 0x00020003.
    return std::make_unique<CTdmFrame>(dataArea.first(std::min<std::size_t>(length, kDataArea)),
                                       TimeFromCounter(stamp), board << 16 | span, subtype);
}

// A subtype given as 0x103 was kept as 3 and is named "Q.703_JNTT"; 9 lies past the table and is
// named "Q.921".
std::string_view CTdmFrame::GetLinkTypeName() const {
    const auto index = static_cast<std::size_t>(subtype_);
    return kTdmLinkTypeNames[index < std::size(kTdmLinkTypeNames) ? index : 0];
}

std::unique_ptr<CFrame> CTdmFrame::Clone() const {
    return std::make_unique<CTdmFrame>(*this);
}

void CTdmFrame::WriteTail(CSerialFile& file) const {
    file.WriteWord(channelWord_);
    file.WriteWord(static_cast<std::uint32_t>(subtype_));
}

void CTdmFrame::ReadTail(CSerialFile& file) {
    channelWord_ = file.ReadWord();
    subtype_ = static_cast<TdmLinkSubtype>(file.ReadWord() & kSubtypeMask);
}

CPayloadFrame::CPayloadFrame(std::span<const std::uint8_t> data, std::string_view linkTypeName,
                             FrameTime time)
    : CFrame(data, time), linkTypeName_(linkTypeName.substr(0, kLinkTypeNameSize - 1)) {}

std::unique_ptr<CFrame> CPayloadFrame::Clone() const {
    return std::make_unique<CPayloadFrame>(*this);
}

// The name has at most 15 characters, whether it came from the constructor or from ReadTail, so
// the zeroed field keeps a closing zero.
void CPayloadFrame::WriteTail(CSerialFile& file) const {
    std::array<char, kLinkTypeNameSize> field{};
    linkTypeName_.copy(field.data(), field.size());
    file.WriteBytes(field.data(), field.size());
}

void CPayloadFrame::ReadTail(CSerialFile& file) {
    std::array<char, kLinkTypeNameSize> field{};
    file.ReadBytes(field.data(), field.size());
    // A damaged field may hold no zero, and the assignment below reads up to the first one.
    field.back() = '\0';
    linkTypeName_ = field.data();
}

}  // namespace tamsor
