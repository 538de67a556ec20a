// The frames of one TDM board: capture starts and stops on the board through the board library, and
// every packet it delivers becomes a frame in the timed queue. Start and Stop on the thread that
// commands capture; packets arrive on the board library's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/capture/sources/frame_source.h"

namespace tamsor {

namespace spantap {
struct BoardPacket;
}

// What capture on a board needs of its settings.
struct TdmSourceSettings {
    std::int32_t board = 0;
    // The link subtype of the board's frames: what runs on its spans.
    std::uint32_t protocol = 0;
    std::vector<std::uint32_t> spanAChannels;
    std::vector<std::uint32_t> spanBChannels;
    std::uint32_t ss7LineSpeed = 0;
};

class CTdmSource final : public CFrameSource {
public:
    CTdmSource(CEventQueue& queue, TdmSourceSettings settings);
    ~CTdmSource() override;

    static std::string NameOf(std::int32_t board) { return "TDMBoard" + std::to_string(board); }

    // The board library's answer is not looked at: a board that does not start delivers nothing.
    bool Start() override;
    void Stop() override;

    const TdmSourceSettings& Settings() const { return settings_; }

    static void OnPacket(std::uint32_t unused, const spantap::BoardPacket* packet, void* source);

private:
    TdmSourceSettings settings_;
    bool started_ = false;
    // Only the board library's thread touches it.
    bool tossing_ = false;
};

}  // namespace tamsor
