// The context numbers of the manual and the title of the page behind each: the one list that windows
// take their numbers from and that the manual's pages are held against. No state; any thread.
#pragma once

namespace tamsor {

// What a window asks for. The numbers are the help file's, kept so that a topic keeps its number.
namespace help {
inline constexpr int Contents = 0;
inline constexpr int AdvancedFilter = 1;
inline constexpr int CaptureFilter = 2;
inline constexpr int Triggers = 3;
inline constexpr int DisplayFilter = 4;
inline constexpr int SetAdapter = 5;
inline constexpr int Fax = 8;
inline constexpr int DisplayAsText = 9;
inline constexpr int EchoMeasurement = 11;
inline constexpr int FindFrame = 14;
inline constexpr int HexData = 16;
inline constexpr int FrameDecode = 17;
inline constexpr int FrameList = 18;
inline constexpr int CallFlow = 19;
inline constexpr int CallList = 20;
inline constexpr int Statistics = 21;
inline constexpr int PortAssignments = 23;
inline constexpr int LadderPreferences = 24;
inline constexpr int DecodePreferences = 25;
inline constexpr int CallPreferences = 26;
inline constexpr int EmailPreferences = 27;
inline constexpr int AdvancedPreferences = 28;
inline constexpr int TextData = 33;
inline constexpr int CallWindow = 34;
inline constexpr int NamingMap = 35;
inline constexpr int CallMergeRules = 37;
inline constexpr int CallMergeLut = 38;
inline constexpr int CallMedia = 39;
inline constexpr int CaptureOnly = 40;
inline constexpr int StreamJitter = 41;
inline constexpr int Watch = 42;
inline constexpr int JitterPreferences = 43;
inline constexpr int VoiceQualityPreferences = 44;
inline constexpr int MediaPreferences = 45;
inline constexpr int TdmSetup = 46;
inline constexpr int ProtocolProperties = 47;
inline constexpr int Support = 50;
inline constexpr int LinkStatus = 56;
inline constexpr int ReportViewer = 57;
inline constexpr int Print = 58;
// Chapters that no window asks for: from 100 on, clear of every window's number.
inline constexpr int GettingStarted = 101;
inline constexpr int MainWindow = 102;
inline constexpr int CaptureFiles = 103;
inline constexpr int Capturing = 104;
inline constexpr int FiltersAndTriggers = 105;
inline constexpr int CommandLine = 106;
inline constexpr int Keyboard = 107;
}  // namespace help

struct HelpTopicEntry {
    int context;
    const char* title;  // the page's title, which names the window that asks for it
    bool window;        // false for the contents and the general chapters
};

inline constexpr HelpTopicEntry kHelpTopics[] = {
    {help::Contents, "Contents", false},
    {help::AdvancedFilter, "Filters and Triggers: Advanced", true},
    {help::CaptureFilter, "Filters and Triggers: Capture Filter", true},
    {help::Triggers, "Filters and Triggers: Triggers", true},
    {help::DisplayFilter, "Display Filter", true},
    {help::SetAdapter, "Set Adapter", true},
    {help::Fax, "Fax", true},
    {help::DisplayAsText, "Display Marked Packets As Text", true},
    {help::EchoMeasurement, "Echo measurement", true},
    {help::FindFrame, "Find What?", true},
    {help::HexData, "Hex data", true},
    {help::FrameDecode, "Frame decode", true},
    {help::FrameList, "Frame list", true},
    {help::CallFlow, "Call flow", true},
    {help::CallList, "Call list", true},
    {help::Statistics, "Statistics", true},
    {help::PortAssignments, "Port Assignments", true},
    {help::LadderPreferences, "Preferences: Ladder", true},
    {help::DecodePreferences, "Preferences: Decode", true},
    {help::CallPreferences, "Preferences: Call", true},
    {help::EmailPreferences, "Preferences: Email", true},
    {help::AdvancedPreferences, "Preferences: Advanced - Capture Settings", true},
    {help::TextData, "Text data", true},
    {help::CallWindow, "Call window", true},
    {help::NamingMap, "Edit Naming Map", true},
    {help::CallMergeRules, "Edit Call Merge Map: Map", true},
    {help::CallMergeLut, "Edit Call Merge Map: LUT", true},
    {help::CallMedia, "Call media", true},
    {help::CaptureOnly, "Capture-only Mode", true},
    {help::StreamJitter, "Jitter of one stream", true},
    {help::Watch, "Watch", true},
    {help::JitterPreferences, "Preferences: Jitter", true},
    {help::VoiceQualityPreferences, "Preferences: Voice Quality", true},
    {help::MediaPreferences, "Preferences: Media Frame States", true},
    {help::TdmSetup, "TDM board set-up", true},
    {help::ProtocolProperties, "Preferences: Protocol Properties", true},
    {help::Support, "Getting support", true},
    {help::LinkStatus, "TDM link status", true},
    {help::ReportViewer, "Report viewer", true},
    {help::Print, "Print", true},
    {help::GettingStarted, "Getting started", false},
    {help::MainWindow, "The main window", false},
    {help::CaptureFiles, "Opening, importing and saving captures", false},
    {help::Capturing, "Capturing", false},
    {help::FiltersAndTriggers, "Filters and triggers", false},
    {help::CommandLine, "Command line", false},
    {help::Keyboard, "Keyboard", false},
};

// The entry of a context number, or none.
constexpr const HelpTopicEntry* FindHelpTopic(int context) {
    for (const HelpTopicEntry& entry : kHelpTopics) {
        if (entry.context == context) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace tamsor
