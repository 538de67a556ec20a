/*
 * Turns a numeric code from a message field into its word. The name arrays are gathered in one
 * table of tables whose rows follow the order of the ValueTable enumerators, so an enumerator is
 * the index of its row, and the code is then found in that row by binary search. Both orders are
 * proved at compile time, and the lookup relies on them without testing them again. The data is
 * constant, so nothing has to be set up before the first call.
 */
#include "extensions/sccp/wire/value_tables.h"

#include <algorithm>
#include <span>

#include "extensions/sccp/wire/names/call_names.h"
#include "extensions/sccp/wire/names/device_names.h"
#include "extensions/sccp/wire/names/media_names.h"
#include "extensions/sccp/wire/names/message_names.h"

namespace tamsor::sccp {
namespace {

struct TableRow {
    // Read by the compile-time check alone; the lookup goes by the row's position.
    ValueTable table;
    // A view of an array from the name headers, not a copy. It is empty for None, where a search
    // therefore finds nothing.
    std::span<const ValueName> names;
};

// A button is named for the stimulus that it sends.
constexpr TableRow kTables[] = {
    {ValueTable::MessageId, kMessageIdNames},
    {ValueTable::SessionType, kSessionTypeNames},
    {ValueTable::SilenceSuppression, kSilenceSuppressionNames},
    {ValueTable::RingDuration, kRingDurationNames},
    {ValueTable::EncryptionAlgorithm, kEncryptionAlgorithmNames},
    {ValueTable::G723BitRate, kG723BitRateNames},
    {ValueTable::Silence, kSilenceNames},
    {ValueTable::OpenChannelStatus, kOpenChannelStatusNames},
    {ValueTable::Enunciation, kEnunciationNames},
    {ValueTable::EchoCancellation, kEchoCancellationNames},
    {ValueTable::MicrophoneMode, kMicrophoneModeNames},
    {ValueTable::Button303, kStimulus303Names},
    {ValueTable::Button401, kStimulus401Names},
    {ValueTable::Stimulus303, kStimulus303Names},
    {ValueTable::Stimulus401, kStimulus401Names},
    {ValueTable::MediaPayload303, kMediaPayload303Names},
    {ValueTable::MediaPayload401, kMediaPayload401Names},
    {ValueTable::MulticastStatus, kMulticastStatusNames},
    {ValueTable::SpeakerMode, kSpeakerModeNames},
    {ValueTable::Tone303, kTone303Names},
    {ValueTable::Tone401, kTone401Names},
    {ValueTable::KeyPadButton, kKeyPadButtonNames},
    {ValueTable::RingMode401, kRingMode401Names},
    {ValueTable::RingMode303, kRingMode303Names},
    {ValueTable::SoftKeyEvent, kSoftKeyEventNames},
    {ValueTable::CallType, kCallTypeNames},
    {ValueTable::CallState401, kCallState401Names},
    {ValueTable::CallState303, kCallState303Names},
    {ValueTable::LampMode, kLampModeNames},
    {ValueTable::AlarmSeverity, kAlarmSeverityNames},
    {ValueTable::StatisticsProcessing, kStatisticsProcessingNames},
    {ValueTable::HookFlashMode, kHookFlashModeNames},
    {ValueTable::ResetType, kResetTypeNames},
    {ValueTable::UnregisterStatus, kUnregisterStatusNames},
    {ValueTable::DeviceType401, kDeviceType401Names},
    {ValueTable::DeviceType303, kDeviceType303Names},
    {ValueTable::CallSecurity, kCallSecurityNames},
    {ValueTable::RestrictInformation, kRestrictInformationNames},
    {ValueTable::ToneDirection, kToneDirectionNames},
    {ValueTable::HeadsetMode, kHeadsetModeNames},
    {ValueTable::PlayToneStatus, kPlayToneStatusNames},
    {ValueTable::AddParticipantResult, kAddParticipantResultNames},
    {ValueTable::ConferenceResult, kConferenceResultNames},
    {ValueTable::ResourceType, kResourceTypeNames},
    {ValueTable::CreateConferenceResult, kCreateConferenceResultNames},
    {ValueTable::DeleteConferenceResult, kDeleteConferenceResultNames},
    {ValueTable::ModifyConferenceResult, kModifyConferenceResultNames},
    {ValueTable::SequenceFlag, kSequenceFlagNames},
    {ValueTable::MiscellaneousCommand, kMiscellaneousCommandNames},
    {ValueTable::AnnouncementAck, kAnnouncementAckNames},
    {ValueTable::VideoLayout, kVideoLayoutNames},
    {ValueTable::MediaDirection, kMediaDirectionNames},
    {ValueTable::AnnouncementMode, kAnnouncementModeNames},
    {ValueTable::VideoPayloadFormat, kVideoPayloadFormatNames},
    {ValueTable::None, {}},
};

// Compares values alone, so a search key needs no name. The check and the search share it, which
// makes the order that is proved the order that is searched.
constexpr bool ByValue(const ValueName& a, const ValueName& b) {
    return a.value < b.value;
}

constexpr bool TablesAreInOrder() {
    std::size_t index = 0;
    for (const TableRow& row : kTables) {
        // The index moves on with each row, whatever the row holds. Were the rows of Silence (6)
        // and OpenChannelStatus (7) swapped, index 6 would meet number 7 and the check would fail.
        if (static_cast<std::size_t>(row.table) != index++ ||
            !std::is_sorted(row.names.begin(), row.names.end(), ByValue)) {
            return false;
        }
    }
    return true;
}

// None stands last, so an enumerator added before it without a row of its own puts None out of
// place and stops the build.
static_assert(TablesAreInOrder(), "a table is found by its number, and a value by binary search");

}  // namespace

// The table must be one of the enumerators, as it becomes an index directly. The returned view
// points at a string literal, so it stays valid for the whole run.
std::optional<std::string_view> LookUpValue(ValueTable table, std::uint32_t value) {
    const std::span<const ValueName> names = kTables[static_cast<std::size_t>(table)].names;
    // Finds the first row whose value is not below the one sought: for alarm severity 3 that is
    // the row for 4.
    const auto row = std::lower_bound(names.begin(), names.end(), ValueName{value}, ByValue);
    // The test for the end comes first, because a value above the last row, or an empty table,
    // leaves no row to read.
    return row != names.end() && row->value == value ? std::optional(row->name) : std::nullopt;
}

}  // namespace tamsor::sccp
