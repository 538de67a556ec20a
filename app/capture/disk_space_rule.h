// The capture-only window's rule for the disk space that a series of capture files may take, and the
// number of bytes that therefore must stay free. No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/capture/writer/offline_capture_settings.h"

namespace tamsor {

enum class SpaceUnit { GB = 0, MB = 1, Bytes = 2 };

inline constexpr double kBytesPerGB = 1073741824.0;
inline constexpr double kBytesPerMB = 1048576.0;

// What the window shows before the user chooses: the unit that suits the free bytes, the free bytes and
// the default amount to use in it, and the floor that follows.
struct DiskSpaceDefaults {
    SpaceUnit unit;
    double available;
    double maximum;
    double freeFloor;
};
DiskSpaceDefaults DefaultDiskSpace(std::uint64_t freeBytes);

// GB and MB are cut to hundredths, bytes to whole numbers. From no unit gives 0.
double ConvertAmount(double amount, std::optional<SpaceUnit> from, SpaceUnit to);
double BytesToUnit(std::uint64_t bytes, SpaceUnit unit);
double UnitToBytes(double amount, SpaceUnit unit);
std::string FormatAmount(double amount, SpaceUnit unit);

struct DiskSpaceDecision {
    // A refusal leaves the floor as it was.
    std::optional<std::string> refusal;
    // What the user is told about a limit that was adjusted.
    std::vector<std::string> notices;
    double freeFloor = 0;
};
// Checks a maximum of M bytes against the free bytes and the file limit.
DiskSpaceDecision DecideDiskSpace(double maximumBytes, std::uint64_t freeBytes, FileLimitKind kind,
                                  std::uint32_t fileLimit);

}  // namespace tamsor
