#include "app/capture/adapter_list.h"

#include <map>

#include "app/settings/store/preference_group.h"
#include "engine/base/registry_key.h"
#include "engine/capture/sources/tdm_source.h"

namespace tamsor {
namespace {

constexpr char kSelectionValue[] = "SelAdapters";
constexpr std::size_t kMaskBits = 32;

}  // namespace

std::vector<AdapterEntry> BuildAdapterList(const std::vector<AdapterName>& adapters,
                                           std::uint32_t tdmBoards) {
    std::vector<AdapterEntry> entries;
    std::map<std::string, int> earlier;
    for (const AdapterName& adapter : adapters) {
        std::string text = adapter.description.empty() ? adapter.systemName : adapter.description;
        if (const int seen = earlier[text]++; seen > 0) {
            text += "-" + std::to_string(seen);
        }
        entries.push_back({false, 0, adapter.systemName, std::move(text)});
    }
    for (std::uint32_t board = 0; board < tdmBoards; ++board) {
        entries.push_back({true, board, {}, "TDM-BOARD " + std::to_string(board) + ": Spans (A+B)"});
    }
    return entries;
}

std::vector<AdapterName> ListNetworkAdapters() {
    std::vector<AdapterName> adapters;
    CPcapAdapter().EnumAdapters([&](const AdapterName& adapter) { adapters.push_back(adapter); });
    return adapters;
}

std::uint32_t LoadAdapterSelection() {
    CRegistryKey key;
    if (!key.Open(kOptionsKey, RegistryAccess::ReadOnly)) {
        return 0;
    }
    return key.QueryDword(kSelectionValue).value_or(0);
}

bool SaveAdapterSelection(std::uint32_t mask) {
    CRegistryKey key;
    return key.Create(kOptionsKey) && key.SetDword(kSelectionValue, mask) && key.Close();
}

std::vector<std::string> SelectedAdapterNames(const std::vector<AdapterEntry>& entries, std::uint32_t mask) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < entries.size() && row < kMaskBits; ++row) {
        if ((mask >> row & 1) != 0 && !entries[row].tdm) {
            names.push_back(entries[row].systemName);
        }
    }
    return names;
}

std::vector<std::uint32_t> SelectedBoards(const std::vector<AdapterEntry>& entries, std::uint32_t mask) {
    std::vector<std::uint32_t> boards;
    for (std::size_t row = 0; row < entries.size() && row < kMaskBits; ++row) {
        if ((mask >> row & 1) != 0 && entries[row].tdm) {
            boards.push_back(entries[row].board);
        }
    }
    return boards;
}

std::map<std::string, std::string> AdapterDisplayNames(const std::vector<AdapterEntry>& entries) {
    std::map<std::string, std::string> names;
    for (const AdapterEntry& entry : entries) {
        const std::string source =
            entry.tdm ? CTdmSource::NameOf(static_cast<std::int32_t>(entry.board)) : entry.systemName;
        names.emplace(source, entry.displayText);
    }
    return names;
}

}  // namespace tamsor
