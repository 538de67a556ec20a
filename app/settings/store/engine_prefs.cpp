/*
 * Ties preference groups to the parts of the engine that use them. Loading the mail group
 * publishes its trimmed recipients, while the memory limits reach the frame store only through
 * Apply. The extension group keeps its own copies of the parameters in a map: Load fills them from
 * the extension, lays the stored values over them and hands the result back, and Store hands them
 * over again before writing.
 */
#include "app/settings/store/engine_prefs.h"

#include <unistd.h>

#include <algorithm>

#include "engine/base/text.h"
#include "engine/capture/frame_database.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

const ExtensionProtocolEntry* ServedExtension() {
    return CProtocolExtensionManager::Instance().GetProtocol(0);
}

// Without an extension the span is empty, so the loops over it simply do nothing.
std::span<CProtocolParameter> ExtensionParameters() {
    const ExtensionProtocolEntry* extension = ServedExtension();
    return extension ? extension->protocol->GetParameters() : std::span<CProtocolParameter>();
}

}  // namespace

CEmailPrefs::CEmailPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CEmailPrefs::Table() {
    return {{"EmailRecipients", &emailRecipients}};
}

void CEmailPrefs::Load() {
    CValueGroup::Load();
    emailRecipients = std::string(Trim(emailRecipients));
    // Publishing has to follow the trimming, or the mailer would not get the trimmed text.
    Publish();
}

std::uint32_t MemoryLimitSettings::GetDefaultFrameCount() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    // When the system cannot tell its page count, the cap itself is the answer.
    return pages > 0 ? GetDefaultFrameCount(static_cast<std::uint64_t>(pages) * ::sysconf(_SC_PAGESIZE))
                     : kMaxFrameCount;
}

std::uint32_t MemoryLimitSettings::GetDefaultFrameCount(std::uint64_t memoryBytes) {
    // Few frames are of full size, so the memory is counted generously.
    constexpr double kMemoryFactor = 1.3;
    constexpr std::uint64_t kFullFrameSize = 1514;
    // With 8 GiB, 8589934592 * 1.3 / 1514 gives 7375769 frames; 16 GiB would give over 14 million
    // and is cut to 10000000. The minimum is taken in 64 bits, so the cast cannot overflow.
    const auto budget = static_cast<std::uint64_t>(static_cast<double>(memoryBytes) * kMemoryFactor);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(budget / kFullFrameSize, kMaxFrameCount));
}

CMemoryLimitPrefs::CMemoryLimitPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CMemoryLimitPrefs::Table() {
    return {
        {"MaxFrames", &maxFrames}, {"MaxInMemoryFrames", &maxInMemoryFrames}, {"CachingSize", &cachingSize}};
}

void CMemoryLimitPrefs::Load() {
    CValueGroup::Load();
    // A stored page size of 0 is replaced by the default of 8192 frames.
    if (cachingSize == 0) {
        cachingSize = MemoryLimitSettings().cachingSize;
    }
}

void CMemoryLimitPrefs::Apply() const {
    CFrameDatabase::Instance().CreateStore(maxFrames, maxInMemoryFrames, cachingSize);
}

CExtProtocolPrefs::CExtProtocolPrefs() : CPreferenceGroup(kOptionsKey) {}

void CExtProtocolPrefs::Load() {
    parameters.clear();
    PreferenceValues values;
    for (const CProtocolParameter& record : ExtensionParameters()) {
        // Map nodes do not move when more names are added, so the pointers collected in values
        // stay good until ReadValues uses them.
        Parameter& parameter = parameters[record.GetName()];
        parameter = {record.GetValue(), record.GetDefaultValue(), record.GetType(), record.GetScope(),
                     record.GetChoices()};
        values.push_back({record.GetName(), &parameter.value});
    }
    ReadValues(GetKeyPath(), values);
    HandToExtension();
}

void CExtProtocolPrefs::SetDefaults() {
    for (auto& [name, parameter] : parameters) {
        parameter.value = parameter.defaultValue;
    }
}

bool CExtProtocolPrefs::Store() {
    // The extension gets the values even if writing them then fails, and only parameters it
    // currently offers are written.
    return WriteValues(GetKeyPath(), HandToExtension());
}

PreferenceValues CExtProtocolPrefs::HandToExtension() {
    PreferenceValues taken;
    for (CProtocolParameter& record : ExtensionParameters()) {
        if (const auto found = parameters.find(record.GetName()); found != parameters.end()) {
            record.SetValue(found->second.value);
            taken.push_back({found->first, &found->second.value});
        }
    }
    return taken;
}

bool CExtProtocolPrefs::Validate(std::string& message) {
    // Saving comes first because the extension judges the values it holds. Values it turns down
    // have therefore been handed over already.
    Save();
    const ExtensionProtocolEntry* extension = ServedExtension();
    return extension && !extension->protocol->ValidateParameters(message);
}

std::string CExtProtocolPrefs::GetProtocolName() const {
    const ExtensionProtocolEntry* extension = ServedExtension();
    return extension ? extension->name : std::string();
}

}  // namespace tamsor
