// Captured frames: the bytes, the time stamp and the source of what arrived. A frame has one owner at a
// time (its source, the queue, then its layer) and does not change once its layer is stored.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/frame_heap.h"
#include "engine/base/serializable.h"

namespace tamsor {

enum class FrameKind : std::uint32_t { Raw = 0, Ethernet = 1, Tdm = 2, Payload = 3 };

// UTC, counted from 1 January 1970.
struct FrameTime {
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;

    static constexpr FrameTime FromMicroseconds(std::int64_t total) {
        return {static_cast<std::uint32_t>(total / 1'000'000), static_cast<std::uint32_t>(total % 1'000'000)};
    }
    constexpr std::int64_t ToMicroseconds() const { return std::int64_t{seconds} * 1'000'000 + microseconds; }

    friend auto operator<=>(const FrameTime&, const FrameTime&) = default;
};

class CFrame : public CSerializable, public FrameHeapObject {
public:
    CFrame() = default;
    explicit CFrame(std::span<const std::uint8_t> data, FrameTime time = {});
    CFrame& operator=(const CFrame&) = delete;
    ~CFrame() override;

    // Reads the kind word and makes an empty frame of that kind; null for an unknown one.
    static std::unique_ptr<CFrame> CreateFromFile(CSerialFile& file);
    // Reads one whole record; null when it is damaged or cut short.
    static std::unique_ptr<CFrame> Load(CSerialFile& file);

    virtual FrameKind GetKind() const { return FrameKind::Raw; }
    // Tells the decoder how to read the bytes.
    virtual std::string_view GetLinkTypeName() const { return "RAW"; }
    virtual std::unique_ptr<CFrame> Clone() const;

    std::span<const std::uint8_t> GetData() const { return {data_, length_}; }
    std::uint32_t GetDataLength() const { return length_; }
    FrameTime GetTime() const { return time_; }
    std::uint32_t GetSourceId() const { return sourceId_; }
    void SetSourceId(std::uint32_t id) { sourceId_ = id; }

    std::uint32_t GetTypeWord() const final { return static_cast<std::uint32_t>(GetKind()); }
    std::uint32_t Write(CSerialFile& file) const final;
    std::uint32_t Read(CSerialFile& file) final;

protected:
    CFrame(const CFrame& other);

    // What a kind appends to the frame record.
    virtual void WriteTail(CSerialFile&) const {}
    virtual void ReadTail(CSerialFile&) {}

private:
    void Allocate(std::size_t length);

    std::uint8_t* data_ = nullptr;  // owned, on the frame heap
    std::uint32_t length_ = 0;
    std::uint32_t sourceId_ = 0;
    FrameTime time_;
};

// The time stamp of a record as a capture library hands it over.
struct CaptureStamp {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

// Turns a capture record's stamp into a frame time. Live capture installs its own for adapters that
// stamp in hardware; the default copies the stamp. Any thread may convert while another installs.
using CaptureStampConverter = FrameTime (*)(const CaptureStamp& stamp);
void SetCaptureStampConverter(CaptureStampConverter converter);  // null restores the default
FrameTime ConvertCaptureStamp(const CaptureStamp& stamp);

// A frame from a network adapter or an Ethernet capture file.
class CEthFrame final : public CFrame {
public:
    using CFrame::CFrame;
    // A live capture record: its captured bytes, timed by the installed converter.
    static std::unique_ptr<CEthFrame> FromCaptureRecord(std::span<const std::uint8_t> captured,
                                                        const CaptureStamp& stamp) {
        return std::make_unique<CEthFrame>(captured, ConvertCaptureStamp(stamp));
    }

    FrameKind GetKind() const override { return FrameKind::Ethernet; }
    std::string_view GetLinkTypeName() const override { return "ETH"; }
    std::unique_ptr<CFrame> Clone() const override;
};

// What runs on a TDM link. Any other value stands for Q.921.
enum class TdmLinkSubtype : std::uint32_t {
    Q921 = 0,
    Mtp2 = 1,
    Q703 = 2,
    Q703Japan = 3,
    Q703China = 4,
    Qsig = 5
};

// A frame from a TDM span.
class CTdmFrame final : public CFrame {
public:
    CTdmFrame() = default;
    // The channel word has the board in its high half and the span in its low half. Only the low eight
    // bits of the subtype are kept.
    CTdmFrame(std::span<const std::uint8_t> data, FrameTime time, std::uint32_t channelWord,
              TdmLinkSubtype subtype);

    // The capture time of a board's stamp, which is a reading of the monotonic clock in nanoseconds.
    static FrameTime TimeFromCounter(std::uint64_t counter);
    // A packet record of the board library: a data area of 520 bytes, the 16-bit data length at byte
    // 520, the stamp at 528, and the board and span numbers at 536 and 540. Null when it is cut short.
    static std::unique_ptr<CTdmFrame> FromBoardRecord(std::span<const std::uint8_t> record,
                                                      TdmLinkSubtype subtype);

    FrameKind GetKind() const override { return FrameKind::Tdm; }
    std::string_view GetLinkTypeName() const override;
    std::unique_ptr<CFrame> Clone() const override;

    std::uint32_t GetChannelWord() const { return channelWord_; }
    TdmLinkSubtype GetLinkSubtype() const { return subtype_; }

private:
    void WriteTail(CSerialFile& file) const override;
    void ReadTail(CSerialFile& file) override;

    std::uint32_t channelWord_ = 0;
    TdmLinkSubtype subtype_ = TdmLinkSubtype::Q921;
};

// A frame that the decode engine makes from reassembled bytes.
class CPayloadFrame final : public CFrame {
public:
    CPayloadFrame() = default;
    // The name is cut to 15 characters.
    CPayloadFrame(std::span<const std::uint8_t> data, std::string_view linkTypeName, FrameTime time);

    FrameKind GetKind() const override { return FrameKind::Payload; }
    std::string_view GetLinkTypeName() const override { return linkTypeName_; }
    std::unique_ptr<CFrame> Clone() const override;

private:
    void WriteTail(CSerialFile& file) const override;
    void ReadTail(CSerialFile& file) override;

    std::string linkTypeName_;
};

}  // namespace tamsor
