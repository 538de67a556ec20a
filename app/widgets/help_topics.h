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
inline constexpr int Settings = 108;
}  // namespace help

struct HelpTopicEntry {
    int context;
    const char* title;  // the page's title, which names the window that asks for it
    bool window;        // false for the contents and the general chapters
    int chapter;        // the topic that it is listed under in the contents, or kNoChapter
};

inline constexpr int kNoChapter = -1;

// In the order that a reader meets them, which is the order of the manual's contents: first how to begin
// and the main window, then the windows that open from it, each under the chapter that leads to it.
inline constexpr HelpTopicEntry kHelpTopics[] = {
    {help::Contents, "Contents", false, kNoChapter},
    {help::GettingStarted, "Getting started", false, kNoChapter},
    {help::MainWindow, "The main window", false, kNoChapter},
    {help::FrameList, "Frame list", true, help::MainWindow},
    {help::FrameDecode, "Frame decode", true, help::MainWindow},
    {help::HexData, "Hex data", true, help::MainWindow},
    {help::TextData, "Text data", true, help::MainWindow},
    {help::Watch, "Watch", true, help::MainWindow},
    {help::CallFlow, "Call flow", true, help::MainWindow},
    {help::CallList, "Call list", true, help::MainWindow},
    {help::Statistics, "Statistics", true, help::MainWindow},
    {help::CaptureFiles, "Opening, importing and saving captures", false, kNoChapter},
    {help::DisplayAsText, "Display Marked Packets As Text", true, help::CaptureFiles},
    {help::ReportViewer, "Report viewer", true, help::CaptureFiles},
    {help::Print, "Print", true, help::CaptureFiles},
    {help::Capturing, "Capturing", false, kNoChapter},
    {help::SetAdapter, "Set Adapter", true, help::Capturing},
    {help::PortAssignments, "Port Assignments", true, help::Capturing},
    {help::CaptureOnly, "Capture-only Mode", true, help::Capturing},
    {help::TdmSetup, "TDM board set-up", true, help::Capturing},
    {help::LinkStatus, "TDM link status", true, help::Capturing},
    {help::FiltersAndTriggers, "Filters and triggers", false, kNoChapter},
    {help::CaptureFilter, "Filters and Triggers: Capture Filter", true, help::FiltersAndTriggers},
    {help::Triggers, "Filters and Triggers: Triggers", true, help::FiltersAndTriggers},
    {help::AdvancedFilter, "Filters and Triggers: Advanced", true, help::FiltersAndTriggers},
    {help::DisplayFilter, "Display Filter", true, help::FiltersAndTriggers},
    {help::FindFrame, "Find What?", true, help::FiltersAndTriggers},
    {help::CallWindow, "Call window", true, kNoChapter},
    {help::CallMedia, "Call media", true, help::CallWindow},
    {help::StreamJitter, "Jitter of one stream", true, help::CallWindow},
    {help::EchoMeasurement, "Echo measurement", true, help::CallWindow},
    {help::Fax, "Fax", true, help::CallWindow},
    {help::Settings, "Settings", false, kNoChapter},
    {help::LadderPreferences, "Preferences: Ladder", true, help::Settings},
    {help::DecodePreferences, "Preferences: Decode", true, help::Settings},
    {help::CallPreferences, "Preferences: Call", true, help::Settings},
    {help::JitterPreferences, "Preferences: Jitter", true, help::Settings},
    {help::EmailPreferences, "Preferences: Email", true, help::Settings},
    {help::MediaPreferences, "Preferences: Media Frame States", true, help::Settings},
    {help::VoiceQualityPreferences, "Preferences: Voice Quality", true, help::Settings},
    {help::ProtocolProperties, "Preferences: Protocol Properties", true, help::Settings},
    {help::AdvancedPreferences, "Preferences: Advanced - Capture Settings", true, help::Settings},
    {help::NamingMap, "Edit Naming Map", true, help::Settings},
    {help::CallMergeRules, "Edit Call Merge Map: Map", true, help::Settings},
    {help::CallMergeLut, "Edit Call Merge Map: LUT", true, help::Settings},
    {help::CommandLine, "Command line", false, kNoChapter},
    {help::Keyboard, "Keyboard", false, kNoChapter},
    {help::Support, "Getting support", true, kNoChapter},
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
