#include "engine/layers/protocol_extension_manager.h"

#include <gmock/gmock.h>

#include <cstdio>

#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// The loader's own words for each entry point that the library lacks, one a line, as Python's loader
// reports them.
std::string MissingSymbolReasons(const std::string& library) {
    const std::string script =
        "import ctypes, sys\n"
        "library = ctypes.CDLL(sys.argv[1])\n"
        "for name in ('GetProtocolExtensionVersion', 'GetDllInterface'):\n"
        "    try:\n"
        "        getattr(library, name)\n"
        "    except AttributeError as error:\n"
        "        print(error)\n";
    const std::string command = "python3 -c \"" + script + "\" '" + library + "'";
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        ::pclose(pipe);
    }
    return output;
}

TEST(ProtocolExtensionManagerTest, EachFaultyLibraryCostsOnlyItself) {
    const test::TempFolder folder;
    fs::copy(test::BinFolder() / "SampleExtensions", folder.Path());
    test::WriteFile(folder / "damaged.so", "no library");
    test::WriteFile(folder / "notes.txt", "");
    fs::create_directory(folder / "folder.so");
    const auto path = [&](const char* name) { return (folder / name).string(); };

    test::RecordingHost host;
    CProtocolExtensionManager& manager = CProtocolExtensionManager::Instance();
    manager.Unload();
    manager.CollectProtocols(folder / "missing");
    manager.CollectProtocols(folder.Path());

    EXPECT_THAT(
        host.Take(),
        testing::ElementsAre(
            "Failed to load dll: " + path("damaged.so"),
            "Error: Loaded unsupported dll interface version:\nFile: " + path("sample_future.so") +
                "\nVersion: 3\nTsq Supports version: 2\nUnloading module.",
            "Error: 127, retrieving funtion pointer(s) from dll: " + path("sample_incomplete.so") + "\n" +
                MissingSymbolReasons(path("sample_incomplete.so")) + "Unloading module.",
            "Fatal error trying to retrieve protocol properties\nfrom dll: " + path("sample_nameless.so")));
    ASSERT_EQ(manager.GetProtocolCount(), 2);
    EXPECT_EQ(manager.GetProtocol(0)->name, "First");
    EXPECT_EQ(manager.GetProtocol(1)->name, "Second");
    EXPECT_EQ(manager.GetProtocol(2), nullptr);
    EXPECT_EQ(manager.GetAllAttributes().at(manager.GetAttributeCountBefore(1)),
              manager.GetProtocol(1)->attributes.front());
    manager.Unload();
}

}  // namespace
}  // namespace tamsor
