#include <gmock/gmock.h>

#include "app/document/import_export_manager.h"
#include "tests/app/frame/main_frame_fixture.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

QString PluginFolder(const char* name) {
    return PathToQString(BinFolder() / name);
}

// Frames in the sample plug-in's own format: a 16-bit length before each.
void WriteSampleFrames(const std::filesystem::path& path, int count) {
    std::string contents;
    for (int i = 0; i < count; ++i) {
        const SipDialog dialog{"plugin-" + std::to_string(i) + "@example.com"};
        const Packet frame =
            UdpFrame(Host("10.1.0.1", 5060), Host("10.1.0.2", 5060), dialog.Request("OPTIONS"));
        contents += static_cast<char>(frame.size() >> 8);
        contents += static_cast<char>(frame.size() & 0xFF);
        contents.append(frame.begin(), frame.end());
    }
    WriteFile(path, contents);
}

TEST(ImportExportManager, OffersOneEntryForEachPatternAndFindsTheFormatInAnyCase) {
    ScriptedPrompts prompts;
    CImportExportManager manager(PluginFolder("SampleImportPlugins"));
    EXPECT_THAT(manager.BuildImportFilter(),
                ElementsAre("|Sample Frames (*.abc)|*.abc", "|Sample Frames (*.xyz)|*.xyz"));
    EXPECT_THAT(manager.BuildExportFilter(), ElementsAre("|Sample Frames (*.abc|*.xyz)|*.abc|*.xyz"));
    EXPECT_NE(manager.CreateImportObjectForFile("/tmp/TRACE.ABC"), nullptr);
    EXPECT_NE(manager.CreateImportObjectByName("|Sample Frames (*.xyz)|*.xyz"), nullptr);
    for (const char* path : {"/tmp/trace.cap", "/tmp/trace.PCAPNG", "/tmp/trace", "/tmp/trace.def"}) {
        EXPECT_EQ(manager.CreateImportObjectForFile(path), nullptr) << path;
    }
    EXPECT_TRUE(IsBuiltInImportType("/tmp/trace.CAP"));
    EXPECT_FALSE(IsBuiltInImportType("/tmp/trace.abc"));
    EXPECT_TRUE(prompts.TakeTexts().empty());
}

TEST(ImportExportManager, ALibraryWithoutItsEntryPointIsNamedAndLeftOut) {
    ScriptedPrompts prompts;
    CImportExportManager manager(PluginFolder("SampleImportPluginsWithFaults"));
    const QString broken = PluginFolder("SampleImportPluginsWithFaults") + "/sample_import_no_factory.so";
    EXPECT_THAT(prompts.TakeTexts(),
                ElementsAre("Error: 127, getting class factory funtion pointer from dll: " +
                            broken.toStdString() + "\nUnloading module."));
    EXPECT_EQ(manager.BuildImportFilter().size(), 2);
    CImportExportManager none(PluginFolder("NoSuchFolder"));
    EXPECT_TRUE(none.BuildImportFilter().isEmpty());
    EXPECT_TRUE(prompts.TakeTexts().empty());
}

TEST(ImportExportManager, APluginThatThrowsIsNamedAndSkippedOperationByOperation) {
    ScriptedPrompts prompts;
    TempFolder folder;
    const QString junk = PathToQString(folder / "junk.so");
    WriteFile(folder / "junk.so", "not a library");
    const QString folderName = PathToQString(BinFolder() / "SampleImportPluginsThatThrow");
    const QString factoryThrows = folderName + "/sample_import_factory_throws.so";
    const QString operationsThrow = folderName + "/sample_import_operations_throw.so";

    CImportExportManager unloadable(PathToQString(folder.Path()));
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Failed to load dll: " + junk.toStdString()));

    CImportExportManager manager(folderName);
    EXPECT_THAT(prompts.TakeTexts(),
                ElementsAre("Fatal error getting class factory from dll: " + factoryThrows.toStdString()));
    EXPECT_TRUE(manager.BuildImportFilter().isEmpty());
    EXPECT_TRUE(manager.BuildExportFilter().isEmpty());
    EXPECT_EQ(manager.CreateImportObjectForFile("/tmp/trace.abc"), nullptr);
    const std::string ending = " from dll: " + operationsThrow.toStdString();
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Fatal error retrieving import formats" + ending,
                                                 "Fatal error retrieving export formats" + ending,
                                                 "Fatal error creating import object" + ending));
    for (const Message& message : prompts.messages) {
        EXPECT_EQ(message.icon,
                  message.text.startsWith("Fatal") ? MessageIcon::Exclamation : MessageIcon::None)
            << message.text.toStdString();
    }
}

TEST_F(MainFrameTest, AFileOfAPluginFormatIsImportedThroughThePlugin) {
    const auto file = folder_ / "trace.abc";
    WriteSampleFrames(file, 4);
    ASSERT_TRUE(frame_.Loader().OnOpenDocument(PathToQString(file), ForeignOpen::Allowed));
    EXPECT_EQ(StatusText(), "Importing Capture...");
    TickUntilDone();
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(document_.GetTitle(), "trace");
    EXPECT_TRUE(prompts_.TakeTexts().empty());
}

TEST_F(MainFrameTest, ImportObjectsThatFailStopTheImportBeforeAnythingIsCleared) {
    const auto good = folder_ / "good.abc";
    WriteSampleFrames(good, 3);
    ASSERT_TRUE(frame_.Loader().ImportFileList({PathToQString(good)}));
    TickUntilDone();
    ASSERT_EQ(RowCount(), 3);

    const auto throwing = folder_ / "throw.abc";
    const auto unknown = folder_ / "trace.def";
    const auto refused = folder_ / "refuse.xyz";
    for (const auto& path : {throwing, unknown, refused}) {
        WriteSampleFrames(path, 1);
    }
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {throwing, "Fatal error configuring Import Object for:\n\n"},
        {unknown, "No Import Object associated with:\n\n"},
        {refused, nullptr},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_FALSE(frame_.Loader().ImportFileList({PathToQString(good), PathToQString(path)}));
        const auto texts = prompts_.TakeTexts();
        if (message) {
            ASSERT_EQ(texts.size(), 1u) << path;
            EXPECT_EQ(texts[0], message + path.string() + "\n\nImport operation has been aborted.");
        } else {
            EXPECT_TRUE(texts.empty()) << path;
        }
    }
    TickUntilDone(10);
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(document_.GetTitle(), "good");
}

}  // namespace
}  // namespace tamsor::test
