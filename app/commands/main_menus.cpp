#include "app/commands/main_menus.h"

#include <QMenu>
#include <QMenuBar>
#include <initializer_list>
#include <optional>

#include "app/commands/command_set.h"

namespace tamsor {
namespace {

using enum CommandId;
using Items = std::initializer_list<std::optional<CommandId>>;

constexpr std::nullopt_t kSeparator = std::nullopt;
constexpr QSize kToolIconSize(24, 24);

// clang-format off
constexpr Items kFileMenu = {
    FileNew, FileOpen, FileSave, FileSaveAs, SaveMarkedPackets, kSeparator,
    Print, PrintSetup, kSeparator,
    SendMail, LaunchViewer, kSeparator,
    Import, Export, kSeparator,
    Exit};
constexpr Items kEditMenu = {Copy, SelectAll, kSeparator, Find};
constexpr Items kCaptureMenu = {
    StartCapture, StopCapture, Refresh, Clear, kSeparator,
    CaptureOnlyMode, kSeparator,
    TdmSetup, LinkStatus};
constexpr Items kFiltersMenu = {CaptureFilters, DisplayFilters};
constexpr Items kCaptureFiltersMenu = {
    EditCaptureFilters, NewCaptureFilters, OpenCaptureFilters, SaveCaptureFilters};
constexpr Items kDisplayFiltersMenu = {
    EditDisplayFilter, NewDisplayFilter, OpenDisplayFilter, SaveDisplayFilter};
constexpr Items kPanesMenu = {
    ShowToolBar, kSeparator,
    ShowCallTabs, ShowFrameList, ShowFrameDecode, ShowDataDecode, ShowWatch, kSeparator,
    ResetPositions};
constexpr Items kViewMenu = {ShowStatusBar, CascadeCalls};
constexpr Items kOptionsMenu = {SetAdapter, PortAssignments, Preferences, NamingMap, CallMergeMap};
constexpr Items kHelpMenu = {HelpContents, HelpIndex, HelpSearch, kSeparator, About, Support};

constexpr Items kStandardToolBar = {
    FileNew, FileOpen, FileSave, SendMail, kSeparator,
    Print, kSeparator,
    StartCapture, StopCapture, Refresh, Clear, kSeparator,
    ShowCallTabs, ShowFrameList, ShowFrameDecode, ShowDataDecode, ShowWatch, kSeparator,
    ResetPositions, kSeparator,
    SetAdapter, TdmSetup, kSeparator,
    CaptureFilters, DisplayFilters, kSeparator,
    NamingMap, CallMergeMap, kSeparator,
    Find, kSeparator,
    About};
// clang-format on

template <class Bar>
Bar* Fill(Bar* bar, Items items, const CCommandSet& commands) {
    for (const std::optional<CommandId>& item : items) {
        if (item) {
            bar->addAction(commands.Action(*item));
        } else {
            bar->addSeparator();
        }
    }
    return bar;
}

}  // namespace

MainMenus BuildMainMenus(QMenuBar& menuBar, const CCommandSet& commands) {
    // These two are submenus here and drop-down buttons in the toolbar.
    commands.Action(CaptureFilters)->setMenu(Fill(new QMenu(&menuBar), kCaptureFiltersMenu, commands));
    commands.Action(DisplayFilters)->setMenu(Fill(new QMenu(&menuBar), kDisplayFiltersMenu, commands));

    MainMenus menus{};
    menus.file = Fill(menuBar.addMenu("&File"), kFileMenu, commands);
    menus.edit = Fill(menuBar.addMenu("&Edit"), kEditMenu, commands);
    Fill(menuBar.addMenu("&Capture"), kCaptureMenu, commands);
    Fill(menuBar.addMenu("Fi&lters"), kFiltersMenu, commands);
    QMenu* view = menuBar.addMenu("&View");
    Fill(view->addMenu("&Toolbars && Views"), kPanesMenu, commands);
    Fill(view, kViewMenu, commands);
    Fill(menuBar.addMenu("&Options"), kOptionsMenu, commands);
    menus.help = Fill(menuBar.addMenu("&Help"), kHelpMenu, commands);
    return menus;
}

CMainToolBar::CMainToolBar(const CCommandSet& commands, QWidget* parent)
    : QToolBar("Standard Toolbar", parent) {
    setObjectName(windowTitle());
    setIconSize(kToolIconSize);
    Fill(this, kStandardToolBar, commands);
}

}  // namespace tamsor
