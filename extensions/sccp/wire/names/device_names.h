// Names of the values that describe a station, its keys and its indicators.
#pragma once

#include "extensions/sccp/wire/value_tables.h"

namespace tamsor::sccp {

// Rows stay in ascending order of value, because LookUpValue searches them by halves and the
// static_assert in value_tables.cpp stops the build otherwise. A field that holds 0 gets no name
// here.
inline constexpr ValueName kRingDurationNames[] = {
    {1, "Normal Ring"},
    {2, "Single Ring"},
};

// On is 1 and off is 2, so the code cannot be read as a boolean: 0 is not off but a value without
// a name.
inline constexpr ValueName kMicrophoneModeNames[] = {
    {1, "Station Mic On"},
    {2, "Station Mic Off"},
};

// Serves two rows of kTables, Button303 and Stimulus303, so a change here alters the words for
// both. The codes jump from 17 to 33: a search for 18 stops at the row for 33, sees that the
// values differ and returns nothing.
inline constexpr ValueName kStimulus303Names[] = {
    {1, "Last Number Redial"},
    {2, "Speed Dial"},
    {3, "Hold"},
    {4, "Transfer"},
    {5, "Forward All"},
    {6, "Forward Busy"},
    {7, "Forward No Awnser"},
    {8, "Display"},
    {9, "Line"},
    {10, "T120 Chat"},
    {11, "T120 White board"},
    {12, "T120 Application Sharing"},
    {13, "T120 File Transfer"},
    {14, "Video"},
    {15, "Voice Mail"},
    {16, "Awnser Release"},
    {17, "Auto Awnser"},
    {33, "Generic AppB1"},
    {34, "Generic AppB2"},
    {35, "Generic AppB3"},
    {36, "Generic AppB4"},
    {37, "Generic AppB5"},
};

// Shared by Button401 and Stimulus401. It repeats the 303 rows word for word and adds more, so 19
// is "Privacy" here and has no name there. "Undefined" belongs to 255 alone; an unlisted code such
// as 254 still yields nothing.
inline constexpr ValueName kStimulus401Names[] = {
    {1, "Last Number Redial"},
    {2, "Speed Dial"},
    {3, "Hold"},
    {4, "Transfer"},
    {5, "Forward All"},
    {6, "Forward Busy"},
    {7, "Forward No Awnser"},
    {8, "Display"},
    {9, "Line"},
    {10, "T120 Chat"},
    {11, "T120 White board"},
    {12, "T120 Application Sharing"},
    {13, "T120 File Transfer"},
    {14, "Video"},
    {15, "Voice Mail"},
    {16, "Awnser Release"},
    {17, "Auto Awnser"},
    {18, "Select"},
    {19, "Privacy"},
    {20, "ServiceURL"},
    {27, "MaliciousCall"},
    {33, "Generic AppB1"},
    {34, "Generic AppB2"},
    {35, "Generic AppB3"},
    {36, "Generic AppB4"},
    {37, "Generic AppB5"},
    {240, "Keypad"},
    {253, "AEC"},
    {255, "Undefined"},
};

inline constexpr ValueName kSpeakerModeNames[] = {
    {1, "Station Speaker On"},
    {2, "Station Speaker Off"},
};

// Codes 0 to 9 equal the digit, so 0 is a real key and not an empty field. Past them the code is
// neither digit nor character: 10 is the letter A, 14 the star and 15 the pound key.
inline constexpr ValueName kKeyPadButtonNames[] = {
    {0, "Zero"}, {1, "One"},   {2, "Two"},   {3, "Three"},  {4, "Four"}, {5, "Five"},
    {6, "Six"},  {7, "Seven"}, {8, "Eight"}, {9, "Nine"},   {10, "A"},   {11, "B"},
    {12, "C"},   {13, "D"},    {14, "Star"}, {15, "Pound"},
};

// Codes 1 to 4 read as in kRingMode303Names, but 5 and 6 are named in this table alone: 5 gives
// "Station Flash Only" here and nothing there.
inline constexpr ValueName kRingMode401Names[] = {
    {1, "Station Ring Off"},     {2, "Station Inside Ring"}, {3, "Station Outside Ring"},
    {4, "Station Feature Ring"}, {5, "Station Flash Only"},  {6, "Station Precedence Ring"},
};

inline constexpr ValueName kRingMode303Names[] = {
    {1, "Station Ring Off"},
    {2, "Station Inside Ring"},
    {3, "Station Outside Ring"},
    {4, "Station Feature Ring"},
};

// Codes 17 and 18 carry the same word, so the text does not tell which of them was sent. The order
// check compares values and not names, so it accepts this.
inline constexpr ValueName kSoftKeyEventNames[] = {
    {1, "Redial"},
    {2, "New Call"},
    {3, "Hold"},
    {4, "Transfer"},
    {5, "CFwd All"},
    {6, "CFwd Busy"},
    {7, "CFwd No Answer"},
    {8, "Back Space"},
    {9, "End Call"},
    {10, "Resume"},
    {11, "Answer"},
    {12, "Info"},
    {13, "Confr"},
    {14, "Park"},
    {15, "Join"},
    {16, "MeetMeConfrn"},
    {17, "CallPickUp"},
    {18, "CallPickUp"},
    {19, "Max Softkey Count"},
};

inline constexpr ValueName kLampModeNames[] = {
    {1, "Station Lamp Off"},   {2, "Station Lamp On"},    {3, "Station Lamp Wink"},
    {4, "Station Lamp Flash"}, {5, "Station Lamp Blink"},
};

// The numbers do not rank severity: 0 is critical, 1 a warning and 7 major, so they must not be
// compared as levels. "Unknown" is the name of code 4, not a fallback for gaps such as 3 or 9,
// which get no name.
inline constexpr ValueName kAlarmSeverityNames[] = {
    {0, "Critical"}, {1, "Warning"}, {2, "Informational"}, {4, "Unknown"},
    {7, "Major"},    {8, "Minor"},   {10, "Marginal"},     {20, "Trace Information"},
};

inline constexpr ValueName kHookFlashModeNames[] = {
    {1, "Station Hook Flash On"},
    {2, "Station Hook Flash Off"},
};

inline constexpr ValueName kResetTypeNames[] = {
    {1, "Device Reset"},
    {2, "Device Restart"},
};

// Zero means success here, while in the on and off tables it has no name.
inline constexpr ValueName kUnregisterStatusNames[] = {
    {0, "Unregister OK"},
    {1, "Unregister Error"},
    {2, "Unregister Negative Ack"},
};

// Not a superset of the 303 table: 40 is Titan1 here but PRI there, 41 is named there alone, and
// Lennon is 43 here and 49 there, so a code must be looked up in the table of its own version.
// Some names end in a tab, which is part of the text that the lookup returns.
inline constexpr ValueName kDeviceType401Names[] = {
    {1, "DeviceStation30SPplus"},
    {2, "DeviceStation12SPplus"},
    {3, "DeviceStation12SP"},
    {4, "DeviceStation12"},
    {5, "DeviceStation30VIP"},
    {6, "DeviceStationTelecaster"},
    {7, "DeviceStationTelecasterMgr"},
    {8, "DeviceStationTelecasterBus"},
    {9, "DeviceStationPolycom"},
    {10, "DeviceStationVGC"},
    {12, "DeviceStationATA"},
    {20, "DeviceVirtual30SPplus"},
    {21, "DeviceStationPhoneApplication"},
    {30, "DeviceAnalogAccess"},
    {40, "DeviceDigitalAccessTitan1"},
    {42, "DeviceDigitalAccessTitan2"},
    {43, "DeviceDigitalAccessLennon"},
    {47, "DeviceAnalogAccessElvis"},
    {50, "DeviceConferenceBridge"},
    {51, "DeviceConferenceBridgeYoko"},
    {52, "DeviceConferenceBridgeDixieLand"},
    {53, "DeviceConferenceBridgeSummit"},
    {60, "DeviceH225"},
    {61, "DeviceH323Phone\t"},
    {62, "DeviceH323Gateway\t"},
    {70, "DeviceMusicOnHold"},
    {71, "DevicePilot\t"},
    {72, "DeviceTapiPort"},
    {73, "DeviceTapiRoutePoint"},
    {80, "DeviceVoiceInBox\t"},
    {81, "DeviceVoiceInboxAdmin"},
    {82, "DeviceLineAnnunciator"},
    {83, "DeviceSoftwareMtpDixieLand"},
    {84, "DeviceCiscoMediaServer"},
    {85, "DeviceConferenceBridgeFlint"},
    {90, "DeviceRouteList"},
    {100, "DeviceLoadSimulator"},
    {110, "DeviceMediaTerminationPoint"},
    {111, "DeviceMediaTerminationPointYoko"},
    {112, "DeviceMediaTerminationPointDixieLand"},
    {113, "DeviceMediaTerminationPointSummit"},
    {120, "DeviceMGCPStation"},
    {121, "DeviceMGCPTrunk"},
    {122, "DeviceRASProxy"},
    {125, "DeviceTrunk"},
    {126, "DeviceAnnunciator"},
    {127, "DeviceMonitorBridge"},
    {128, "DeviceRecorder"},
    {129, "DeviceMonitorBridgeYoko"},
    {131, "DeviceSipTrunk"},
    {254, "DeviceUnknownMGCPGateway"},
    {255, "DeviceNotDefined"},
};

// The name for 61 has no tab at its end here, unlike in the 401 table, so the two texts do not
// compare equal although they look alike when printed.
inline constexpr ValueName kDeviceType303Names[] = {
    {1, "DeviceStation30SPplus"},
    {2, "DeviceStation12SPplus"},
    {3, "DeviceStation12SP"},
    {4, "DeviceStation12"},
    {5, "DeviceStation30VIP"},
    {6, "DeviceStationTelecaster"},
    {7, "DeviceStationTelecasterMgr"},
    {8, "DeviceStationTelecasterBus"},
    {20, "DeviceVirtual30SPplus"},
    {21, "DeviceStationPhoneApplication"},
    {30, "DeviceAnalogAccess"},
    {40, "DeviceDigitalAccessPRI"},
    {41, "DeviceDigitalAccessTitan1"},
    {42, "DeviceDigitalAccessTitan2"},
    {47, "DeviceAnalogAccessElvis"},
    {49, "DeviceDegitalAccessLennon"},
    {50, "DeviceConferenceBridge"},
    {51, "DeviceConferenceBridgeYoko"},
    {60, "DeviceH225"},
    {61, "DeviceH323Phone"},
    {62, "DeviceH323Trunck"},
    {70, "DeviceMusicOnHold"},
    {71, "DevicePilot\t"},
    {72, "DeviceTapiPort"},
    {73, "DeviceTapiRoutePoint"},
    {80, "DeviceVoiceInBox\t"},
    {81, "DeviceVoiceInboxAdmin"},
    {82, "DeviceLineAnnunciator"},
    {90, "DeviceRouteList"},
    {100, "DeviceLoadSimulator"},
    {110, "DeviceMediaTerminationPoint"},
    {111, "DeviceMediaTerminationPointYoko"},
    {120, "DeviceMGCPStation"},
    {121, "DeviceMGCPTrunk"},
    {122, "DeviceRASProxy"},
    {255, "DeviceNotDefined"},
};

inline constexpr ValueName kHeadsetModeNames[] = {
    {1, "Station Headset On"},
    {2, "Station Headset Off"},
};

}  // namespace tamsor::sccp
