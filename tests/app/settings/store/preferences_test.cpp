/*
 * Checks how the preference groups are loaded, corrected, saved and passed on to the engine.
 * Constructing a CTsqPreferenceManager loads the stored settings and destroying it saves them, so
 * an inner block stands for one run of the program and the next manager for a restart. Tests plant
 * raw values through registry keys, which are kept in a settings file in the user's configuration
 * folder. The fixture removes that folder, so no test inherits another's settings.
 */
#include <gmock/gmock.h>

#include "app/settings/store/tsq_preference_manager.h"
#include "engine/base/registry_key.h"
#include "engine/base/user_folders.h"
#include "tests/support/engine/installed_extension.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(UserConfigFolder()); }

    static void StoreText(std::string_view keyPath, std::string_view name, std::string_view text) {
        CRegistryKey key;
        key.Create(keyPath);
        key.SetString(name, text);
    }
};

TEST_F(PreferencesTest, UnusableStoredValuesFallBackToDefaults) {
    StoreText("Settings\\LadderControl", "FontSize", "0");
    // This is one more than a signed 32-bit integer can hold, so the default 9 is used instead of
    // a wrapped negative size.
    StoreText("Settings\\LadderControl", "ArrowSize", "2147483648");
    StoreText("Settings\\LadderControl", "Font", "   ");
    // A width without a stored height is not used: both sizes stay at 300.
    StoreText("Settings\\LadderControl", "SingleCallWidth", "500");
    // Widths are stored as raw 32-bit values, so these eight bytes make two, too few for the nine
    // columns of one list and the five of the other. Both lists take their defaults whole.
    StoreText("Options", "Column Widths", "12345678");
    StoreText("Options", "Call Column Widths", "12345678");
    // The explicit length carries the text past its zero bytes. Read with the low byte first, it
    // gives 1 and 256, and the two bytes left over are ignored.
    StoreText("Options", "Watch Column Widths", std::string_view("\1\0\0\0\0\1\0\0xy", 10));
    StoreText("Options", "ShowCorvomux", "7");
    StoreText("Options", "CachingSize", "0");
    StoreText("Options", "EmailRecipients", " a@x ");

    CTsqPreferenceManager preferences;
    CLadderControlPrefs& ladder = preferences.ladderControl;
    EXPECT_EQ(std::tie(ladder.font, ladder.fontSize, ladder.arrowSize), std::tuple("Lucida Console", 80, 9));
    EXPECT_EQ(std::tie(ladder.singleCallWidth, ladder.singleCallHeight), std::tuple(300, 300));
    EXPECT_THAT(preferences.frameList.columnWidths, ElementsAre(80, 145, 180, 100, 85, 85, 70, 70, 150));
    EXPECT_THAT(preferences.callList.callColumnWidths, ElementsAre(50, 180, 100, 100, 145));
    EXPECT_THAT(preferences.watchView.columnWidths, ElementsAre(1, 256));
    EXPECT_TRUE(preferences.hiddenOptions.showCorvomux);
    EXPECT_EQ(preferences.memoryLimit.cachingSize, 8192u);
    EXPECT_EQ(GetEmailSettings().emailRecipients, "a@x");

    // Now that a height is stored the width 500 counts, while the height 0 is still replaced by
    // 300. SetDefaults leaves the width at 500 too.
    StoreText("Settings\\LadderControl", "SingleCallHeight", "0");
    ladder.Load();
    ladder.SetDefaults();
    EXPECT_EQ(std::tie(ladder.singleCallWidth, ladder.singleCallHeight), std::tuple(500, 300));
}

TEST_F(PreferencesTest, ExitSavesEverythingButTheHiddenOptions) {
    {
        CTsqPreferenceManager preferences;
        preferences.ladderControl.autoDiscover = false;
        preferences.decodeTreeView.colors[15] = 0x123456;
        preferences.frameList.timeDisplay = TimeFormat::DeltaToBase;
        preferences.callList.statsColumnWidths = {11, 12};
        preferences.hiddenOptions.showCpuMeter = true;
        preferences.hiddenOptions.Write();
        // Hidden options reach the store through Write alone, so this later change is lost at
        // exit.
        preferences.hiddenOptions.showCorvomux = true;
        // The list holds four entries, newest last. Adding E pushes out A, and the second C moves
        // to the end instead of appearing twice, which leaves B, D, E, C. The entry without files
        // is not taken.
        for (const char* title : {"A", "B", "C", "D", "E", "C"}) {
            preferences.recentFiles.AddEntry(title, {"/first", title});
        }
        preferences.recentFiles.AddEntry("no files", {});
    }
    EXPECT_EQ(test::ReadFile(UserConfigFolder() / "TsqNamingMap.txt"),
              "InUse,OriginalText,ReplacementText,MatchType,UseInList\r\n");

    CTsqPreferenceManager preferences;
    EXPECT_FALSE(preferences.ladderControl.autoDiscover);
    EXPECT_EQ(preferences.decodeTreeView.colors[15], 0x123456u);
    EXPECT_EQ(preferences.frameList.timeDisplay, TimeFormat::DeltaToBase);
    EXPECT_THAT(preferences.callList.statsColumnWidths, ElementsAre(11, 12));
    EXPECT_TRUE(preferences.hiddenOptions.showCpuMeter);
    EXPECT_FALSE(preferences.hiddenOptions.showCorvomux);
    std::string titles;
    for (const RecentFilesEntry& entry : preferences.recentFiles.entries) {
        titles += entry.title;
        EXPECT_THAT(entry.files, ElementsAre("/first", entry.title));
    }
    EXPECT_EQ(titles, "BDEC");
}

// Only a spacing that the user stored is a choice: the default is not written back at exit, so that it
// keeps following the font drawn, while a stored spacing stays stored even where it equals the default.
TEST_F(PreferencesTest, OnlyAStoredLadderSpacingIsAChoice) {
    // Reads the store directly, since ChosenSpacing would show only what a manager made of it. A
    // missing key and a missing value both give nullopt.
    const auto storedSpacing = [] {
        CRegistryKey key;
        return key.Open("Settings\\LadderControl", RegistryAccess::ReadOnly) ? key.QueryDword("LadderSpacing")
                                                                             : std::nullopt;
    };
    {
        CTsqPreferenceManager preferences;
        EXPECT_EQ(preferences.ladderControl.ChosenSpacing(), std::nullopt);
        preferences.ladderControl.arrowSize = 12;
        preferences.ladderControl.Save();
    }
    EXPECT_EQ(storedSpacing(), std::nullopt);
    {
        CTsqPreferenceManager preferences;
        EXPECT_EQ(preferences.ladderControl.arrowSize, 12);
        EXPECT_EQ(preferences.ladderControl.ChosenSpacing(), std::nullopt);
        preferences.ladderControl.ladderSpacing = 140;
        preferences.ladderControl.Save();
        // A spacing already stored is overwritten by 100, not removed, so the choice lasts into
        // the next run.
        preferences.ladderControl.ladderSpacing = 100;
        preferences.ladderControl.Save();
    }
    EXPECT_EQ(storedSpacing(), 100u);
    {
        CTsqPreferenceManager preferences;
        EXPECT_EQ(preferences.ladderControl.ChosenSpacing(), 100);
        // Defaults give the choice up again.
        preferences.ladderControl.SetDefaults();
        EXPECT_EQ(preferences.ladderControl.ChosenSpacing(), std::nullopt);
    }
    // The save at exit removed the value that SetDefaults gave up.
    EXPECT_EQ(storedSpacing(), std::nullopt);

    StoreText("Settings\\LadderControl", "LadderSpacing", "100");
    CTsqPreferenceManager preferences;
    EXPECT_EQ(preferences.ladderControl.ChosenSpacing(), 100);
}

TEST_F(PreferencesTest, MediaValuesAreStoredAndReachTheEngine) {
    {
        CTsqPreferenceManager preferences;
        preferences.eModel.receiveLoudnessRating = -5;
        preferences.callList.mergeSearchWindow = 7;
        preferences.jitterBuffer.SetValues({"60"});
        preferences.mediaColor.Of(MediaFrameState::Duplicating).check = false;
    }
    CRegistryKey key;
    key.Open("Options");
    // The default -70 is stored too, as an unsigned 32-bit value: 0xFFFFFFBA is 2^32 - 70.
    EXPECT_EQ(key.QueryDword("CircuitNoiseReferredTo0dBrPoint"), 0xFFFFFFBA);
    EXPECT_EQ(key.QueryDword("DuplicatingCheck"), 0u);
    // Clearing the shared engine settings means the values checked below must come from the next
    // manager's load.
    MediaSettings::Instance() = {};

    CTsqPreferenceManager preferences;
    EXPECT_EQ(MediaSettings::Instance().eModel.receiveLoudnessRating, -5);
    EXPECT_EQ(MediaSettings::Instance().mergeSearchWindow, 7u);
    EXPECT_EQ(preferences.jitterBuffer.model.GetDelayMs(), 60);
    EXPECT_EQ(preferences.mediaColor.GetColor(MediaFrameState::Duplicating), 0x00FF00u);
    preferences.eModel.circuitNoiseReferredTo0dBrPoint = 0;
    preferences.eModel.Load();
    EXPECT_EQ(preferences.eModel.circuitNoiseReferredTo0dBrPoint, -70);
}

TEST_F(PreferencesTest, DamagedSettingsFileGivesDefaults) {
    const std::filesystem::path file = UserConfigFolder() / "Tamsorix.ini";
    constexpr char kDamaged[] = "[Options\0\xff]]\n=\n[Settings/LadderControl]\nFontSize=@@\0";
    // The array's size keeps the zero bytes inside the text, and the 1 taken off is just the
    // terminator the compiler adds.
    test::WriteFile(file, std::string_view(kDamaged, sizeof kDamaged - 1));
    {
        CTsqPreferenceManager preferences;
        EXPECT_EQ(preferences.ladderControl.fontSize, 80);
        EXPECT_THAT(preferences.frameList.columnWidths, ElementsAre(80, 145, 180, 100, 85, 85, 70, 70, 150));
        preferences.ladderControl.fontSize = 90;
    }
    CTsqPreferenceManager preferences;
    EXPECT_EQ(preferences.ladderControl.fontSize, 90);
}

TEST_F(PreferencesTest, ExtensionGetsItsParametersOnTheFirstRunAndAfterARestart) {
    std::string message;
    {
        // The extension is declared before the manager, so it is destroyed after it and is still
        // installed while the manager loads and saves its parameters.
        test::InstalledExtension extension;
        CTsqPreferenceManager preferences;
        preferences.extProtocol.parameters.at("Timeout").value = "0";
        EXPECT_FALSE(preferences.extProtocol.Validate(message));
        preferences.extProtocol.parameters.at("Timeout").value = "45";
        EXPECT_TRUE(preferences.extProtocol.Validate(message));
    }
    test::InstalledExtension extension;
    CTsqPreferenceManager preferences;
    EXPECT_EQ(extension.protocol.timeout.GetNumber(), 45);
    preferences.extProtocol.SetDefaults();
    EXPECT_EQ(preferences.extProtocol.parameters.at("Timeout").value, "30");
}

TEST_F(PreferencesTest, SavingTellsTheListenersOfThatGroup) {
    CTsqPreferenceManager preferences;
    int changes = 0;
    // The group is reached through thePreferences(), which has to lead to the manager above for
    // the count to rise. Saving another group adds nothing, and neither does SaveAll.
    QObject::connect(&thePreferences().frameList, &CPreferenceGroup::Changed, [&changes] { ++changes; });
    preferences.callList.Save();
    preferences.frameList.Save();
    preferences.SaveAll();
    EXPECT_EQ(changes, 1);
}

TEST_F(PreferencesTest, FrameCountGrowsWithTheMemoryUpToALimit) {
    // The count is proportional to memory until the limit: 16 GiB would give 14,751,536 frames and
    // is cut to 10,000,000. The ull suffix keeps the shifts from overflowing an int.
    EXPECT_EQ(CMemoryLimitPrefs::GetDefaultFrameCount(2ull << 30), 1843942u);
    EXPECT_EQ(CMemoryLimitPrefs::GetDefaultFrameCount(4ull << 30), 3687884u);
    EXPECT_EQ(CMemoryLimitPrefs::GetDefaultFrameCount(16ull << 30), 10'000'000u);
}

}  // namespace
}  // namespace tamsor
