// Installing and removing the board-boot service as a systemd unit that starts with the system.
#pragma once

#include <string>

namespace tamsor::boardboot {

inline constexpr char kServiceName[] = "Boardboot";
inline constexpr char kDisplayName[] = "Vantrel Quandrel Boot Service";
inline constexpr char kUnitFolder[] = "/etc/systemd/system";

// The unit folder; BOARDBOOT_UNIT_DIR names another, for tests.
std::string UnitFolder();
// The unit that runs the program at the path, with no argument, from system start-up.
std::string UnitText(const std::string& programPath);

enum class UnitResult { Done, NoRights, CreateFailed, NotInstalled, DeleteFailed };

UnitResult InstallService(const std::string& folder, const std::string& programPath);
UnitResult UninstallService(const std::string& folder);
// What to tell the person at the console, or nothing.
const char* UnitMessage(UnitResult result);

}  // namespace tamsor::boardboot
