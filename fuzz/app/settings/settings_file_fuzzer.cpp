// Reads any bytes as the settings file "Tamsorix.ini" in the user's config folder: the port map's
// assignments, in the old layout and the new, and every preference group, which are saved again when the
// program ends. Nothing may crash, hang, or allocate more than the bytes justify.
//
// Its memory grows by tens of kilobytes an input, all of it the address sanitizer's own: Qt, which does most
// of the work here, is built without frame pointers, so the sanitizer's quick unwinder takes stack contents
// for return addresses and records a new call stack for most of Qt's allocations. Built without the
// sanitizers it stays flat. A long run keeps the record bounded with ASAN_OPTIONS=fast_unwind_on_malloc=0
// (exact stacks, at a quarter of the speed) or with -fork=1, which starts each job in a process of its own;
// the freed blocks that the sanitizer holds back are bounded by its quarantine (256 MB).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings/store/tsq_preference_manager.h"
#include "engine/base/engine_host.h"
#include "engine/base/user_folders.h"
#include "engine/layers/port_map.h"
#include "fuzz/support/quiet_host.h"
#include "fuzz/support/sample_traffic.h"

namespace tamsor {
namespace {

// The settings are read again only when their file looks changed, so each input is given a time of its own.
void WriteSettings(const std::uint8_t* data, std::size_t size) {
    static std::int64_t seconds = 1'000'000'000;
    const std::filesystem::path path = UserConfigFolder() / "Tamsorix.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const timespec times[2] = {{++seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace tamsor;
    fuzz::InstallQuietHost();
    // A folder of our own, so that no real settings are read or replaced.
    std::string folder = (std::filesystem::temp_directory_path() / "tamsor-fuzz-settings-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::abort();
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    fuzz::AddSccpExtension();
    CPortMap::RegisterExtensionPorts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    WriteSettings(data, size);
    {
        CPortMap portMap;
        portMap.Load();
        for (const PortMapColumn column :
             {PortMapColumn::Port, PortMapColumn::Name, PortMapColumn::Transport, PortMapColumn::Type}) {
            portMap.GetRows(true, true, column);
        }
    }
    const CTsqPreferenceManager preferences;
    return 0;
}
