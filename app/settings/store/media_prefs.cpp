/*
 * Keeps the settings of the media analysis: a jitter buffer model with a variable number of
 * parameter texts, a colour and a check flag for each frame state, and the E-model ratings. Most
 * values go through the tables of their groups; the jitter buffer adds its parameter list by hand
 * as numbered values with a count. The E-model group publishes its values to the shared media
 * settings.
 */
#include "app/settings/store/media_prefs.h"

#include <algorithm>

#include "engine/base/registry_key.h"

namespace tamsor {

namespace {

constexpr std::string_view kJitterBufferKey = R"(Software\Vantrel\Tamsorix\Options\JitterBuffer)";
constexpr char kParameterCountValue[] = "Count";

std::string ParameterValue(std::size_t index) {
    return "Value" + std::to_string(index);
}

// The table is indexed by the state's number, so LostFrame, number 4, takes the fifth row. A state
// added without a row would still compile, but get an empty name and colour 0.
struct StateDefault {
    std::string_view name;
    StoredColor color;
};

// In the order of MediaFrameState.
constexpr StateDefault kStateDefaults[kMediaFrameStateCount] = {
    {"NoProblem", 0x00FF00},
    {"OutOfSeq", 0xC0DCC0},
    {"MultiState", 0xFF00FF},
    {"UnableToDecode", 0xA0C000},
    {"LostFrame", 0x0000FF},
    {"SeqSkip", 0x00FFFF},
    {"JitterbufferDiscard", 0xFF0000},
    {"Delay", 0x008000},
    {"Silence", 0xFFFFFF},
    {"Purged", 0xF0CAA6},
    {"SeqReset", 0xFFFF00},
    {"TimeStampReset", 0x800080},
    {"SyncSilence", 0xFFE9FF},
    {"Duplicating", 0x5780FF},
};

}  // namespace

CJitterBufferPrefs::CJitterBufferPrefs() : CValueGroup(kJitterBufferKey) {}

PreferenceValues CJitterBufferPrefs::Table() {
    return {
        {"Type", &model.type},
        {"JitterOverTimeColor", &jitterOverTimeColor},
        {"DisplayJitterOverTimeFlag", &displayJitterOverTimeFlag},
        {"UseJitterMaxFlag", &useJitterMaxFlag},
        {"JitterMaxValue", &jitterMaxValue},
    };
}

void CJitterBufferPrefs::Load() {
    CRegistryKey key;
    // Without a key the group keeps its present values, including the parameters.
    if (!key.Open(GetKeyPath(), RegistryAccess::ReadOnly)) {
        return;
    }
    // Only the type outlasts a missing value.
    Values() = {.model = {.type = model.type, .parameters = {}}};
    // The stored values go over the defaults set just above. That reset also emptied the parameter
    // list, so loading again does not append the texts twice.
    CValueGroup::Load();
    // The count comes from storage, so it is capped before it drives the loop; a missing count
    // means no parameters.
    const std::uint32_t count = std::min(key.QueryDword(kParameterCountValue).value_or(0), kMaxStoredCount);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (const auto text = key.QueryString(ParameterValue(i))) {
            model.parameters.push_back(*text);
        }
    }
}

bool CJitterBufferPrefs::Store() {
    PreferenceValues values = Table();
    std::uint32_t count = 0;
    for (std::string& text : model.parameters) {
        // The count serves as index and then as total: two texts become Value0 and Value1 with a
        // Count of 2. Load stops at Count, so texts left over from a longer list are not read
        // back.
        values.push_back({ParameterValue(count++), &text});
    }
    // The pointer is to the final count, so this entry must not be written before the loop has
    // ended.
    values.push_back({kParameterCountValue, &count});
    return WriteValues(GetKeyPath(), values);
}

MediaColorSettings::MediaColorSettings() {
    for (std::size_t i = 0; i < states.size(); ++i) {
        states[i].color = kStateDefaults[i].color;
    }
}

CMediaColorPrefs::CMediaColorPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CMediaColorPrefs::Table() {
    PreferenceValues table;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The names in the defaults table are part of the stored value names, as in LostFrameColor
        // and LostFrameCheck. Renaming one abandons what users have stored under it.
        const std::string name(kStateDefaults[i].name);
        table.push_back({name + "Color", &states[i].color});
        table.push_back({name + "Check", &states[i].check});
    }
    return table;
}

CEModelPrefs::CEModelPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CEModelPrefs::Table() {
    return {
        {"SendLoudnessRating", &sendLoudnessRating},
        {"ReceiveLoudnessRating", &receiveLoudnessRating},
        {"SidetoneMaskingRating", &sidetoneMaskingRating},
        {"ListenerSidetoneRating", &listenerSidetoneRating},
        {"DValueOfTelephoneSendSide", &dValueOfTelephoneSendSide},
        {"DValueOfTelephoneReceiveSide", &dValueOfTelephoneReceiveSide},
        {"TalkerEchoLoudnessRating", &talkerEchoLoudnessRating},
        {"WeightedEchoPathLoss", &weightedEchoPathLoss},
        {"MeanOneWayDelayOfTheEchoPath", &meanOneWayDelayOfTheEchoPath},
        {"RoundTripDelayInA4WireLoop", &roundTripDelayInA4WireLoop},
        {"AbsoluteDelayInEchoFreeConnections", &absoluteDelayInEchoFreeConnections},
        {"NumberOfQuantizationDistortionUnits", &numberOfQuantizationDistortionUnits},
        {"EquipmentImpairmentFactor", &equipmentImpairmentFactor},
        {"PacketLossRobustnessFactor", &packetLossRobustnessFactor},
        {"RandomPacketLossProbability", &randomPacketLossProbability},
        {"CircuitNoiseReferredTo0dBrPoint", &circuitNoiseReferredTo0dBrPoint},
        {"NoiseFloorAtTheReceiveSide", &noiseFloorAtTheReceiveSide},
        {"RoomNoiseAtTheSendSide", &roomNoiseAtTheSendSide},
        {"RoomNoiseAtTheReceiveSide", &roomNoiseAtTheReceiveSide},
        {"AdvantageFactor", &advantageFactor},
        {"RFactorType", &rFactorType},
    };
}

void CEModelPrefs::Publish() {
    // The conversion to the base type drops the members that EModelSettings adds. The R-factor
    // type is one of them, which is why it is passed on separately.
    MediaSettings::Instance().eModel = FillG107Params();
    MediaSettings::Instance().rFactorType = rFactorType;
}

}  // namespace tamsor
