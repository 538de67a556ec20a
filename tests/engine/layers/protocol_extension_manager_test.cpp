#include "engine/layers/protocol_extension_manager.h"

#include <dlfcn.h>
#include <gmock/gmock.h>

#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// The dynamic loader's own words for each entry point that the library lacks, one a line, asked of the
// loader directly so that they hold under any build of the library.
std::string MissingSymbolReasons(const std::string& library) {
    std::string reasons;
    void* handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        return reasons;
    }
    for (const char* name : {"GetProtocolExtensionVersion", "GetDllInterface"}) {
        ::dlerror();
        if (!::dlsym(handle, name)) {
            if (const char* reason = ::dlerror()) {
                reasons += std::string(reason) + "\n";
            }
        }
    }
    ::dlclose(handle);
    return reasons;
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
