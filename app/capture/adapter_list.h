// The rows of the adapter dialog and the remembered choice of rows. No widgets; interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/capture/sources/pcap_adapter.h"

namespace tamsor {

struct AdapterEntry {
    bool tdm = false;
    std::uint32_t board = 0;
    std::string systemName;  // empty for a TDM board
    std::string displayText;
};

// One row per adapter, in libpcap's order, then one per TDM board. A description that an earlier
// adapter had gets "-1", "-2" and so on; an adapter without a description shows its name.
std::vector<AdapterEntry> BuildAdapterList(const std::vector<AdapterName>& adapters, std::uint32_t tdmBoards);
// The adapters that libpcap lists now.
std::vector<AdapterName> ListNetworkAdapters();

// Bit i stands for row i, so only the first 32 rows can be remembered.
std::uint32_t LoadAdapterSelection();
bool SaveAdapterSelection(std::uint32_t mask);
// The system names of the chosen network adapters.
std::vector<std::string> SelectedAdapterNames(const std::vector<AdapterEntry>& entries, std::uint32_t mask);
// The numbers of the chosen TDM boards, in row order.
std::vector<std::uint32_t> SelectedBoards(const std::vector<AdapterEntry>& entries, std::uint32_t mask);
// The text that the frame list shows for each capture source's name.
std::map<std::string, std::string> AdapterDisplayNames(const std::vector<AdapterEntry>& entries);

}  // namespace tamsor
