#include "app/settings/store/display_prefs.h"

#include "engine/base/registry_key.h"
#include "engine/base/text.h"

namespace tamsor {

namespace {

constexpr std::string_view kLadderKey = R"(Software\Vantrel\Tamsorix\Settings\LadderControl)";
constexpr std::string_view kDecodeTreeKey = R"(Software\Vantrel\Tamsorix\Settings\DecodeTreeView)";
constexpr std::string_view kDecodeColorsKey = R"(Software\Vantrel\Tamsorix\Settings\DecodeTreeView\Colors)";
constexpr std::string_view kDisplayAsTextKey = R"(Software\Vantrel\Tamsorix\Options\DisplayAsText)";

constexpr char kCallWidthValue[] = "SingleCallWidth";
constexpr char kCallHeightValue[] = "SingleCallHeight";
constexpr char kSpacingValue[] = "LadderSpacing";

void RequirePositive(int& size, int defaultSize) {
    if (size < 1) {
        size = defaultSize;
    }
}

void RequireFontName(std::string& name) {
    name = Trim(name).empty() ? kDefaultFontName : std::string(Trim(name));
}

}  // namespace

CLadderControlPrefs::CLadderControlPrefs() : CValueGroup(kLadderKey) {}

PreferenceValues CLadderControlPrefs::Table() {
    return {
        {"Font", &font},
        {"FontSize", &fontSize},
        {"ArrowSize", &arrowSize},
        {"EMFLadderEvents", &emfLadderEvents},
        {"EMFLadderNodes", &emfLadderNodes},
    };
}

PreferenceValues CLadderControlPrefs::CallWindowTable() {
    return {{kCallWidthValue, &singleCallWidth}, {kCallHeightValue, &singleCallHeight}};
}

PreferenceValues CLadderControlPrefs::OptionsTable() {
    return {{"AutoDiscover", &autoDiscover}, {"AutoScrollLadder", &autoScrollLadder}};
}

void CLadderControlPrefs::Load() {
    CValueGroup::Load();
    ReadValues(kOptionsKey, OptionsTable());
    // Half a size is no size.
    if (CRegistryKey key;
        key.Open(kLadderKey) && key.QueryDword(kCallWidthValue) && key.QueryDword(kCallHeightValue)) {
        ReadValues(kLadderKey, CallWindowTable());
    }

    const LadderControlSettings defaults;
    CRegistryKey ladderKey;
    const std::optional<std::uint32_t> spacing = ladderKey.Open(kLadderKey, RegistryAccess::ReadOnly)
                                                     ? ladderKey.QueryDword(kSpacingValue)
                                                     : std::nullopt;
    // A spacing that cannot be used counts as none chosen.
    spacingStored_ = spacing && static_cast<int>(*spacing) >= 1;
    if (spacingStored_) {
        ladderSpacing = static_cast<int>(*spacing);
    }
    RequireFontName(font);
    RequirePositive(fontSize, defaults.fontSize);
    RequirePositive(ladderSpacing, defaults.ladderSpacing);
    RequirePositive(arrowSize, defaults.arrowSize);
    RequirePositive(singleCallWidth, kDefaultCallWindowSize);
    RequirePositive(singleCallHeight, kDefaultCallWindowSize);
}

void CLadderControlPrefs::SetDefaults() {
    CValueGroup::SetDefaults();
    spacingStored_ = false;
}

std::optional<int> CLadderControlPrefs::ChosenSpacing() const {
    if (spacingStored_ || ladderSpacing != LadderControlSettings().ladderSpacing) {
        return ladderSpacing;
    }
    return std::nullopt;
}

bool CLadderControlPrefs::StoreSpacing() {
    if (ChosenSpacing()) {
        spacingStored_ = true;
        return WriteValues(kLadderKey, {{kSpacingValue, &ladderSpacing}});
    }
    // The default stays unstored, so that it keeps following the font that is drawn.
    CRegistryKey key;
    if (key.Open(kLadderKey) && key.QueryDword(kSpacingValue)) {
        return key.DeleteValue(kSpacingValue) && key.Close();
    }
    return true;
}

bool CLadderControlPrefs::Store() {
    return CValueGroup::Store() && StoreSpacing() && WriteValues(kLadderKey, CallWindowTable()) &&
           WriteValues(kOptionsKey, OptionsTable());
}

CDecodeTreeViewPrefs::CDecodeTreeViewPrefs() : CValueGroup(kDecodeTreeKey) {}

PreferenceValues CDecodeTreeViewPrefs::Table() {
    return {{"Font", &font}, {"FontSize", &fontSize}};
}

PreferenceValues CDecodeTreeViewPrefs::ColorTable() {
    PreferenceValues table;
    for (StoredColor& color : colors) {
        table.push_back({"Color" + std::to_string(table.size()), &color});
    }
    return table;
}

void CDecodeTreeViewPrefs::Load() {
    CValueGroup::Load();
    ReadValues(kDecodeColorsKey, ColorTable());
    RequireFontName(font);
    RequirePositive(fontSize, DecodeTreeViewSettings().fontSize);
}

bool CDecodeTreeViewPrefs::Store() {
    return CValueGroup::Store() && WriteValues(kDecodeColorsKey, ColorTable());
}

CDisplayAsTextPrefs::CDisplayAsTextPrefs() : CValueGroup(kDisplayAsTextKey) {}

PreferenceValues CDisplayAsTextPrefs::Table() {
    return {
        {"ShowFrameList", &showFrameList},
        {"ShowHexData", &showHexData},
        {"ShowTextData", &showTextData},
        {"ShowFrameDecode", &showFrameDecode},
    };
}

CHiddenOptionsPrefs::CHiddenOptionsPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CHiddenOptionsPrefs::Table() {
    return {
        {"ShowOnlyCallLegs", &showOnlyCallLegs},
        {"ShowCorvomux", &showCorvomux},
        {"ShowCPUMeter", &showCpuMeter},
        {"OfflineBufferLen", &offlineBufferLen},
    };
}

bool CHiddenOptionsPrefs::Write() {
    const bool stored = CValueGroup::Store();
    emit Changed();
    return stored;
}

}  // namespace tamsor
