#include "app/capture/disk_space_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tamsor {
namespace {

constexpr double kOneGB = kBytesPerGB;
constexpr double kOneMB = kBytesPerMB;

constexpr char kMoreThanAvailable[] =
    "Maximum disk space to use must be less than or equal to bytes available.";
constexpr char kBelowTwiceFileSize[] =
    "Maximum disk space to use must be greater than or equal to twice the maximum file size.";
constexpr char kNotAboveZero[] = "Maximum disk space to use must be greater than zero.";
constexpr char kHalfOfDiskSpace[] =
    "The system is setting the maximum file size to half the maximum disk space to use.\n"
    "This is necessary so that at least one file can exist at any point in time.\n"
    "Note that in this case the maximum time or frames per file might not match the number specified.";
constexpr char kAllThatIsAvailable[] =
    "Disk space specified is greater than what is available.\n"
    "Setting the amount of disk space to use as what is available minus twice the max file size. ";
constexpr char kBelowZero[] =
    "The number of bytes to use is less than zero.\n"
    "Setting amount of disk space to use to twice the maximum file size.";

double Hundredths(double amount) {
    return std::trunc(amount * 100) / 100;
}

}  // namespace

double BytesToUnit(std::uint64_t bytes, SpaceUnit unit) {
    switch (unit) {
    case SpaceUnit::GB:
        return Hundredths(static_cast<double>(bytes) / kOneGB);
    case SpaceUnit::MB:
        return Hundredths(static_cast<double>(bytes) / kOneMB);
    case SpaceUnit::Bytes:
        break;
    }
    return static_cast<double>(bytes);
}

double UnitToBytes(double amount, SpaceUnit unit) {
    switch (unit) {
    case SpaceUnit::GB:
        return amount * kOneGB;
    case SpaceUnit::MB:
        return amount * kOneMB;
    case SpaceUnit::Bytes:
        break;
    }
    return amount;
}

DiskSpaceDefaults DefaultDiskSpace(std::uint64_t freeBytes) {
    const double free = static_cast<double>(freeBytes);
    const double use = std::max(free / 2, free - kOneGB);
    const SpaceUnit unit = free > kOneGB ? SpaceUnit::GB : free > kOneMB ? SpaceUnit::MB : SpaceUnit::Bytes;
    const auto shown = [unit](double bytes) {
        return unit == SpaceUnit::Bytes ? std::trunc(bytes) : Hundredths(bytes / UnitToBytes(1, unit));
    };
    return {unit, shown(free), shown(use), free - use};
}

double ConvertAmount(double amount, std::optional<SpaceUnit> from, SpaceUnit to) {
    if (!from) {
        return 0;
    }
    if (to == SpaceUnit::Bytes) {
        return std::trunc(UnitToBytes(amount, *from));
    }
    return Hundredths(UnitToBytes(amount, *from) / UnitToBytes(1, to));
}

std::string FormatAmount(double amount, SpaceUnit unit) {
    char text[64];
    std::snprintf(text, sizeof text, unit == SpaceUnit::Bytes ? "%.0f" : "%.2f", amount);
    return text;
}

DiskSpaceDecision DecideDiskSpace(double maximumBytes, std::uint64_t freeBytes, FileLimitKind kind,
                                  std::uint32_t fileLimit) {
    const double free = static_cast<double>(freeBytes);
    const bool bySize = kind == FileLimitKind::Bytes;
    // Sizes are reckoned in 64 bits: twice a file of several gigabytes must not wrap.
    std::int64_t fileSize = bySize ? fileLimit : static_cast<std::int64_t>(maximumBytes / 2);
    DiskSpaceDecision decision;
    if (maximumBytes > free) {
        decision.refusal = kMoreThanAvailable;
    } else if (bySize && 2 * static_cast<double>(fileSize) > maximumBytes) {
        decision.refusal = kBelowTwiceFileSize;
    } else if (maximumBytes <= 0 && !bySize) {
        decision.refusal = kNotAboveZero;
    }
    if (decision.refusal) {
        return decision;
    }
    if (!bySize) {
        decision.notices.push_back(kHalfOfDiskSpace);
        fileSize = static_cast<std::int64_t>(maximumBytes / 2);
    }
    const double twiceFileSize = 2 * static_cast<double>(fileSize);
    if (maximumBytes >= free) {
        decision.notices.push_back(kAllThatIsAvailable);
        decision.freeFloor = twiceFileSize;
    } else if (maximumBytes <= 0) {
        decision.notices.push_back(kBelowZero);
        decision.freeFloor = free - twiceFileSize;
    } else {
        decision.freeFloor = free - maximumBytes;
    }
    decision.freeFloor = std::max(decision.freeFloor, 0.0);
    return decision;
}

}  // namespace tamsor
