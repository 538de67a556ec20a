// The preference groups that reach into the capture engine and the protocol extension. Interface thread only.
#pragma once

#include <map>
#include <span>

#include "app/settings/store/preference_group.h"
#include "engine/capture/filter/mapi_mailer.h"
#include "engine/extension/protocol_parameter.h"

namespace tamsor {

class CEmailPrefs : public CValueGroup<EmailSettings> {
public:
    CEmailPrefs();
    void Load() override;

private:
    PreferenceValues Table() override;
    void Publish() override { SetEmailSettings(Values()); }
};

struct MemoryLimitSettings {
    static constexpr std::uint32_t kMaxFrameCount = 10'000'000;

    // How many frames suit this machine, or one with the given memory.
    static std::uint32_t GetDefaultFrameCount();
    static std::uint32_t GetDefaultFrameCount(std::uint64_t memoryBytes);

    std::uint32_t maxFrames = GetDefaultFrameCount();
    std::uint32_t maxInMemoryFrames = maxFrames;
    std::uint32_t cachingSize = 8192;  // Frames per cache page.
};

class CMemoryLimitPrefs : public CValueGroup<MemoryLimitSettings> {
public:
    CMemoryLimitPrefs();
    void Load() override;

    // Sizes the frame store. Every stored frame is lost.
    void Apply() const;

private:
    PreferenceValues Table() override;
};

// The parameters of the first extension protocol. The extension uses the values once the group has been
// loaded or saved.
class CExtProtocolPrefs : public CPreferenceGroup {
public:
    struct Parameter {
        std::string value;
        std::string defaultValue;
        ParameterType type = ParameterType::Integer;
        ParameterScope scope = ParameterScope::None;
        std::vector<std::string> choices;
    };

    CExtProtocolPrefs();
    void Load() override;
    void SetDefaults() override;

    // Saves, then asks the extension about the values. False also when there is no extension.
    bool Validate(std::string& message);
    std::string GetProtocolName() const;

    std::map<std::string, Parameter> parameters;

private:
    bool Store() override;
    // Gives the values to the extension and lists those that it took.
    PreferenceValues HandToExtension();
};

}  // namespace tamsor
