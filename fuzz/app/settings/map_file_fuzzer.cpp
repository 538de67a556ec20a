// Reads any bytes as one of the map files that the user keeps in the config folder or imports: the first
// byte picks the naming map, the call-merge rules or the call-merge lookup table, and the rest is the
// file. What loads is put to use on a little traffic, and is written and read again, which must give the
// same map. Nothing may crash, hang, or allocate more than the bytes justify.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings/store/call_merge_map.h"
#include "app/settings/store/naming_map.h"
#include "engine/base/engine_host.h"
#include "engine/calls/merge/merge_matcher.h"
#include "fuzz/support/memory_file.h"
#include "fuzz/support/quiet_host.h"
#include "fuzz/support/sample_traffic.h"

namespace tamsor {
namespace {

// Where maps are written, which has to be a folder of files that can be replaced.
const std::filesystem::path& WrittenPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tamsor-fuzz-map-" + std::to_string(::getpid()) + ".txt");
    return path;
}

// Texts that names are looked up by: the map's own, and addresses of the traffic.
constexpr std::string_view kNames[] = {"10.0.0.1", "10.0.0.2", "sip:alice@example.com", "1001", ""};

void UseNamingMap(const std::string& path) {
    CNamingMap map;
    if (!map.ReadFile(path)) {
        return;
    }
    for (const CNamingMapEntry& entry : map.GetEntries()) {
        CNamingMap::ValidateRule(entry.originalText, entry.matchType);
        map.GetLadderName(entry.originalText);
        map.IsSharedName(entry.replacementText);
    }
    for (const std::string_view name : kNames) {
        map.GetListName(name);
    }
    map.GetStatusText();
    if (!map.WriteFile(WrittenPath())) {
        return;
    }
    CNamingMap copy;
    if (!copy.ReadFile(WrittenPath()) || copy.GetEntries() != map.GetEntries()) {
        std::abort();
    }
}

// Every rule is asked to tie every message to every other, as a merge search would.
void Merge(const CMergeRuleSet& rules) {
    const std::vector<const ActiveMergeRule*> active =
        rules.GetRulesForProtocols(kAnyMergeProtocol, kAnyMergeProtocol);
    RulesUseMediaFields(active);
    std::vector<const CDecodeNode*> nodes;
    for (const Handle<CLayer>& layer : fuzz::SampleLayers()) {
        nodes.push_back(layer.Get());
    }
    nodes.insert(nodes.end(), fuzz::SampleItems().begin(), fuzz::SampleItems().end());
    for (const CDecodeNode* reference : nodes) {
        const CMergeMatcher matcher(active, rules.lookupTable, *reference);
        for (const CDecodeNode* candidate : nodes) {
            if (matcher.CanMatch()) {
                matcher.EvaluateMergeRules(*candidate);
            }
        }
    }
}

void UseMergeRules(const std::string& path) {
    CCallMergeMap map;
    if (!map.ReadRules(path)) {
        return;
    }
    for (const CCallMergeRule& rule : map.GetRules()) {
        CCallMergeMap::ValidateRule(rule);
        rule.Describe();
    }
    map.BindExtensionProtocols();
    map.GetStatusText();
    Merge(map.GetRuleSet());
    if (!map.WriteRules(WrittenPath())) {
        return;
    }
    CCallMergeMap copy;
    if (!copy.ReadRules(WrittenPath()) || copy.GetRules() != map.GetRules()) {
        std::abort();
    }
}

void UseLookupTable(const std::string& path) {
    CCallMergeMap map;
    if (!map.ReadLUT(path)) {
        return;
    }
    for (const CLutEntry& entry : map.GetLutEntries()) {
        map.IsSharedLutReplacement(entry.replacementText);
    }
    map.GetStatusText();
    if (!map.WriteLUT(WrittenPath())) {
        return;
    }
    CCallMergeMap copy;
    if (!copy.ReadLUT(WrittenPath()) || copy.GetLutEntries() != map.GetLutEntries() ||
        copy.GetLutReverseMap() != map.GetLutReverseMap()) {
        std::abort();
    }
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace tamsor;
    fuzz::InstallQuietHost();
    fuzz::AddSccpExtension();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    if (size == 0) {
        return 0;
    }
    const fuzz::MemoryFile file({reinterpret_cast<const char*>(data) + 1, size - 1});
    if (!file.IsOpen()) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        UseNamingMap(file.GetPath());
        break;
    case 1:
        UseMergeRules(file.GetPath());
        break;
    default:
        UseLookupTable(file.GetPath());
        break;
    }
    return 0;
}
