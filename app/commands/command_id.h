// The commands of the main window.
#pragma once

namespace tamsor {

enum class CommandId {
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    SaveMarkedPackets,
    Print,
    PrintSetup,
    SendMail,
    LaunchViewer,
    Import,
    Export,
    Exit,

    Copy,
    SelectAll,
    Find,
    FindNext,
    FindPrevious,

    StartCapture,
    StopCapture,
    Refresh,
    Clear,
    CaptureOnlyMode,
    TdmSetup,
    LinkStatus,

    CaptureFilters,
    EditCaptureFilters,
    NewCaptureFilters,
    OpenCaptureFilters,
    SaveCaptureFilters,
    DisplayFilters,
    EditDisplayFilter,
    NewDisplayFilter,
    OpenDisplayFilter,
    SaveDisplayFilter,

    ShowToolBar,
    ShowCallTabs,
    ShowFrameList,
    ShowFrameDecode,
    ShowDataDecode,
    ShowWatch,
    ResetPositions,
    ShowStatusBar,
    CascadeCalls,

    SetAdapter,
    PortAssignments,
    Preferences,
    NamingMap,
    CallMergeMap,

    HelpContents,
    HelpIndex,
    HelpSearch,
    About,
    Support,
};

}  // namespace tamsor
