// The preference groups that say how ladders, decodes and reports look. Interface thread only.
#pragma once

#include <array>
#include <optional>

#include "app/settings/store/preference_group.h"

namespace tamsor {

inline constexpr char kDefaultFontName[] = "Lucida Console";

struct LadderControlSettings {
    std::string font = kDefaultFontName;
    int fontSize = 80;  // Tenths of a point.
    int arrowSize = 9;
    int ladderSpacing = 100;
    bool autoDiscover = true;
    bool autoScrollLadder = true;
};

class CLadderControlPrefs : public CValueGroup<LadderControlSettings> {
public:
    static constexpr int kDefaultCallWindowSize = 300;
    // The spacings that a user may choose.
    static constexpr int kNarrowestSpacing = 50;
    static constexpr int kWidestSpacing = 250;

    CLadderControlPrefs();
    void Load() override;
    void SetDefaults() override;

    // The spacing that the user chose, or nothing while none is stored and the default holds. Saving
    // stores a spacing once it differs from the default or was stored before.
    std::optional<int> ChosenSpacing() const;
    // The spacing held now is the user's, and is stored, though it equal the default.
    void ChooseSpacing() { spacingStored_ = true; }

    // SetDefaults leaves these alone.
    int singleCallWidth = kDefaultCallWindowSize;
    int singleCallHeight = kDefaultCallWindowSize;
    int emfLadderEvents = 25;
    int emfLadderNodes = 5;

private:
    bool Store() override;
    bool StoreSpacing();
    PreferenceValues Table() override;
    PreferenceValues CallWindowTable();
    PreferenceValues OptionsTable();

    bool spacingStored_ = false;
};

struct DecodeTreeViewSettings {
    std::string font = kDefaultFontName;
    int fontSize = 100;  // Tenths of a point.
    std::array<StoredColor, 16> colors = {0x000000, 0x00008B, 0x006CD8, 0x008B00, 0x8B008B, 0x8B0000,
                                          0x8B8B00, 0x808080, 0x000000, 0x00008B, 0x006CD8, 0x008B00,
                                          0x8B008B, 0x8B0000, 0x8B8B00, 0x808080};

    StoredColor GetColor(std::size_t colorIndex) const { return colors[colorIndex % colors.size()]; }
};

class CDecodeTreeViewPrefs : public CValueGroup<DecodeTreeViewSettings> {
public:
    CDecodeTreeViewPrefs();
    void Load() override;

private:
    bool Store() override;
    PreferenceValues Table() override;
    PreferenceValues ColorTable();
};

// What "Display Marked Packets As Text" includes.
struct DisplayAsTextSettings {
    std::uint32_t showFrameList = 0b1111;  // Bit i stands for column i of the frame list.
    bool showHexData = true;
    bool showTextData = true;
    bool showFrameDecode = true;
};

class CDisplayAsTextPrefs : public CValueGroup<DisplayAsTextSettings> {
public:
    CDisplayAsTextPrefs();

private:
    PreferenceValues Table() override;
};

struct HiddenOptionsSettings {
    bool showOnlyCallLegs = true;
    bool showCorvomux = false;
    bool showCpuMeter = false;
    std::uint32_t offlineBufferLen = 1000;
};

// Save stores nothing: only the dialog that edits these options writes them.
class CHiddenOptionsPrefs : public CValueGroup<HiddenOptionsSettings> {
public:
    CHiddenOptionsPrefs();

    // Stores the values and emits Changed.
    bool Write();

private:
    bool Store() override { return true; }
    PreferenceValues Table() override;
};

}  // namespace tamsor
