// The program's TDM boards: brings them up at start-up, keeps each board's capture settings in the
// settings ("TMDBOARD%d") and the states of its spans as the board library reports them. Interface
// thread, except OnSpanStatus, which the board library calls on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/tdm/tdm_board_config.h"
#include "engine/capture/sources/tdm_source.h"

namespace tamsor {

// States a span can report; any other value reads as kSpanUnknown.
enum SpanStateValue : std::uint8_t {
    kSpanUnknown = 0,
    kSpanLinkUp = 1,
    kSpanNoSignal = 2,
    kSpanDownRemotely = 4,
    kSpanDownLocally = 8,
};

class CTdmBoards {
public:
    // Boots the boards (unless the boot service has), starts the reports of their spans and reads
    // each board's settings, writing them back so that every board has all its values. `progress`
    // runs while this works, with true at the start and false at the end.
    void InitTdmBoards(const std::function<void(bool working)>& progress = {});

    int BoardCount() const { return boardCount_; }
    std::uint32_t BootResult() const { return bootResult_; }
    bool IsInitialised() const { return initialised_; }

    std::optional<TdmBoardConfig> GetBoardConfig(int board) const;
    // Keeps a copy and writes it to the board's settings key; the span names come from their table.
    void ApplyTdmBoardSettings(const TdmBoardConfig& config);

    // What capture on the stored board needs, for the frame database to open its source; none when
    // the board has no settings.
    std::optional<TdmSourceSettings> GetSourceSettings(int board) const;

    static void OnSpanStatus(const std::uint32_t* statusWord);
    // Slot 1 is span A (the upper byte), slot 0 span B.
    static std::uint8_t GetSpanState(int board, int slot);
    // What the spans are said to be before the first report: every span up.
    static void ResetSpanStates();

    static QString KeyName(int board);

private:
    TdmBoardConfig ReadSettings(TdmBoardConfig config) const;

    int boardCount_ = 0;
    std::uint32_t bootResult_ = 0;
    bool initialised_ = false;
    std::map<int, TdmBoardConfig> configs_;
};

}  // namespace tamsor
