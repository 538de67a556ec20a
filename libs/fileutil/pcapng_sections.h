// Recognises a pcapng file that holds sections and no interface, which libpcap refuses for want of an
// interface although it is a well-formed capture of no packets. Any thread.
#pragma once

#include <filesystem>

namespace tamsor {

// True when every block of the file is whole, the first is a section header, and none describes an
// interface or holds a packet.
bool IsPcapngWithoutInterfaces(const std::filesystem::path& path);

}  // namespace tamsor
