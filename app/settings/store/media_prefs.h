// The preference groups of the media analysis: jitter buffer, frame-state colours and E-model. Interface
// thread only.
#pragma once

#include <array>

#include "app/settings/store/preference_group.h"
#include "engine/calls/media_settings.h"

namespace tamsor {

struct JitterBufferSettings {
    CJitterBufferModel model;

    // The jitter-over-time curve.
    StoredColor jitterOverTimeColor = 0x00FFFF;
    bool displayJitterOverTimeFlag = true;
    bool useJitterMaxFlag = true;
    std::uint32_t jitterMaxValue = 250;
};

class CJitterBufferPrefs : public CValueGroup<JitterBufferSettings> {
public:
    CJitterBufferPrefs();
    void Load() override;

    // The model's parameter texts.
    const std::vector<std::string>& GetValues() const { return model.parameters; }
    void SetValues(std::vector<std::string> values) { model.parameters = std::move(values); }

private:
    bool Store() override;
    PreferenceValues Table() override;
};

enum class MediaFrameState {
    NoProblem,
    OutOfSeq,
    MultiState,
    UnableToDecode,
    LostFrame,
    SeqSkip,
    JitterbufferDiscard,
    Delay,
    Silence,
    Purged,
    SeqReset,
    TimeStampReset,
    SyncSilence,
    Duplicating,
};
inline constexpr std::size_t kMediaFrameStateCount = 14;

struct MediaColorSettings {
    struct StateColor {
        StoredColor color = 0;
        // Whether the state is shown in a colour of its own.
        bool check = true;
    };

    MediaColorSettings();

    StateColor& Of(MediaFrameState state) { return states[static_cast<std::size_t>(state)]; }
    const StateColor& Of(MediaFrameState state) const { return states[static_cast<std::size_t>(state)]; }

    // The colour that a packet in this state is drawn in.
    StoredColor GetColor(MediaFrameState state) const {
        return Of(Of(state).check ? state : MediaFrameState::NoProblem).color;
    }

    std::array<StateColor, kMediaFrameStateCount> states;
};

class CMediaColorPrefs : public CValueGroup<MediaColorSettings> {
public:
    CMediaColorPrefs();

private:
    PreferenceValues Table() override;
};

// The parameters added here are stored, but take no part in the measurement.
struct EModelSettings : CEModelParams {
    std::int16_t listenerSidetoneRating = 18;
    std::int16_t numberOfQuantizationDistortionUnits = 1;
    std::int16_t equipmentImpairmentFactor = 0;
    std::int16_t packetLossRobustnessFactor = 1;
    std::int16_t randomPacketLossProbability = 0;
    std::int16_t noiseFloorAtTheReceiveSide = -64;

    RFactorType rFactorType = RFactorType::JapaneseTtc;
};

class CEModelPrefs : public CValueGroup<EModelSettings> {
public:
    CEModelPrefs();

    CEModelParams FillG107Params() const { return Values(); }

private:
    PreferenceValues Table() override;
    void Publish() override;
};

}  // namespace tamsor
