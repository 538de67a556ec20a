// The TDM board library: boots the T1/E1 capture boards, reports their spans' states and delivers the
// signalling they capture. Without boards (the usual case) it reports none. Calls may come from any
// thread; callbacks arrive on the library's own threads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tamsor::spantap {

enum class BoardType : std::int32_t { T1 = 1, E1 = 2 };

// One captured packet as a board delivers it.
struct BoardPacket {
    static constexpr std::size_t kDataSize = 520;

    std::array<std::uint8_t, kDataSize> data{};
    std::uint16_t length = 0;
    // A reading of the monotonic clock, in nanoseconds, when the packet arrived.
    std::uint64_t counter = 0;
    std::uint16_t board = 0;
    // 0 for span A (the direction from span A's side), anything else for span B.
    std::uint16_t span = 0;
};

// The word carries the board in its upper 16 bits and the two spans' states in its lower 16, span A
// in the upper byte.
using SpanStatusCallback = void (*)(const std::uint32_t* statusWord);
using PacketCallback = void (*)(std::uint32_t unused, const BoardPacket* packet, void* context);

struct CaptureParameters {
    std::int32_t board = 0;
    std::uint32_t protocol = 0;
    const std::uint32_t* spanAChannels = nullptr;
    std::uint32_t spanAChannelCount = 0;
    const std::uint32_t* spanBChannels = nullptr;
    std::uint32_t spanBChannelCount = 0;
    PacketCallback callback = nullptr;
    std::uint32_t ss7LineSpeed = 0;
    void* context = nullptr;
};

// Span states that mean something to the program; any other value reads as none of them.
enum SpanState : std::uint8_t { kSpanUp = 1, kSpanNoSignal = 2, kSpanDownRemotely = 4, kSpanDownLocally = 8 };

void PSTNInitializeWrapper(std::int32_t unused);
std::int32_t PSTNGetNumBoards();
std::uint32_t PSTNBootBoards();
void PSTNInitializeSystem(SpanStatusCallback callback);
std::int32_t PSTNGetMaxMonChan(std::int32_t board);
std::int32_t PSTNGetBoardType(std::int32_t board);
std::int32_t PSTNGetLineType(std::int32_t board);
std::int32_t PSTNGetFrameType(std::int32_t board);
void PSTNSetLineType(std::int32_t board, std::int32_t lineType);
void PSTNSetFrameType(std::int32_t board, std::int32_t frameType);
void PSTNReset();
// The callback then runs on the library's thread for every packet of that board.
std::int32_t PSTNStartCapture(const CaptureParameters* parameters);
// No callback for that board runs after this returns.
void PSTNStopCapture(std::int32_t board);

// What stands behind the functions above.
class CBoardDriver {
public:
    virtual ~CBoardDriver() = default;

    virtual std::int32_t BoardCount() const = 0;
    virtual std::uint32_t Boot() = 0;
    virtual void Start(SpanStatusCallback callback) = 0;
    virtual std::int32_t MaxChannels(std::int32_t board) const = 0;
    virtual std::int32_t Type(std::int32_t board) const = 0;
    virtual std::int32_t LineType(std::int32_t board) const = 0;
    virtual std::int32_t FrameType(std::int32_t board) const = 0;
    virtual void SetLineType(std::int32_t board, std::int32_t lineType) = 0;
    virtual void SetFrameType(std::int32_t board, std::int32_t frameType) = 0;
    virtual void Reset() = 0;
    virtual bool StartCapture(const CaptureParameters& parameters) = 0;
    virtual void StopCapture(std::int32_t board) = 0;
};

// Puts a driver behind the library, and returns the one there before. Null means no boards. At the
// first call the driver is the simulation named by TAMSOR_SIMULATED_BOARDS, when that is set.
std::unique_ptr<CBoardDriver> SetBoardDriver(std::unique_ptr<CBoardDriver> driver);

}  // namespace tamsor::spantap
