// Boards that exist only in software: they boot, report their spans' states and play recorded
// signalling from a thread of their own, so that the capture, set-up and status windows and the boot
// service can run where no board is installed. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libs/spantap/spantap.h"

namespace tamsor::spantap {

struct SimulatedPacket {
    std::vector<std::uint8_t> bytes;
    std::uint16_t span = 0;
};

struct SimulatedBoard {
    BoardType type = BoardType::E1;
    std::int32_t maxChannels = 31;
    std::int32_t lineType = 0;
    std::int32_t frameType = 0;
    // Span A in the upper byte.
    std::uint16_t spanStates = kSpanUp << 8 | kSpanUp;
    // Played once, in order, each time capture starts.
    std::vector<SimulatedPacket> packets;
    std::chrono::microseconds interval{1000};
};

class CSimulatedBoards final : public CBoardDriver {
public:
    CSimulatedBoards(std::vector<SimulatedBoard> boards, std::uint32_t bootResult,
                     std::chrono::milliseconds bootTime = {});
    ~CSimulatedBoards() override;

    // Reads a description of the boards, one statement a line ("#" starts a comment):
    //   boot RESULT            what booting returns (default 0)
    //   boot-time MS           how long booting takes
    //   board T1|E1 [CHANNELS] adds a board; the statements below apply to the last one
    //   spans WORD             its span states, span A in the upper byte (hex with 0x)
    //   play FILE [SPAN]       plays the frames of a pcap or pcapng capture on that span: MTP2 and
    //                          LAPD as they stand (LAPD on the span of its direction); from an IP
    //                          capture, the Q.931 backhauled on TCP port 2428, in LAPD I frames,
    //                          span A for what goes to the port and span B for what comes from it
    //   interval US            time between played frames
    // Null when the file cannot be read or a line makes no sense.
    static std::unique_ptr<CSimulatedBoards> FromFile(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<CSimulatedBoards> FromText(const std::string& text, std::string* error = nullptr);

    // Changes a board's span states and reports them, as a line that goes down would.
    void ChangeSpanStates(std::int32_t board, std::uint16_t states);
    int BootCount() const;

    std::int32_t BoardCount() const override { return static_cast<std::int32_t>(boards_.size()); }
    std::uint32_t Boot() override;
    void Start(SpanStatusCallback callback) override;
    std::int32_t MaxChannels(std::int32_t board) const override { return boards_.at(board).maxChannels; }
    std::int32_t Type(std::int32_t board) const override {
        return static_cast<std::int32_t>(boards_.at(board).type);
    }
    std::int32_t LineType(std::int32_t board) const override;
    std::int32_t FrameType(std::int32_t board) const override;
    void SetLineType(std::int32_t board, std::int32_t lineType) override;
    void SetFrameType(std::int32_t board, std::int32_t frameType) override;
    void Reset() override;
    bool StartCapture(const CaptureParameters& parameters) override;
    void StopCapture(std::int32_t board) override;

private:
    void Report(std::int32_t board);
    void StopReports();

    std::vector<SimulatedBoard> boards_;
    std::uint32_t bootResult_;
    std::chrono::milliseconds bootTime_;
    mutable std::mutex lock_;
    int boots_ = 0;
    SpanStatusCallback statusCallback_ = nullptr;
    std::vector<std::jthread> reporters_;
    std::map<std::int32_t, std::jthread> players_;
};

}  // namespace tamsor::spantap
