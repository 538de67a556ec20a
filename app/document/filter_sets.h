// The document's filters under their names, the files they are kept in, and their short descriptions.
// Interface thread only.
#pragma once

#include <QString>
#include <optional>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"

class QWidget;

namespace tamsor {

// A set is named after its file once it has been opened or saved.
inline constexpr char kUnsavedFilterName[] = "Temp";

struct CaptureFilterSet {
    QString name = kUnsavedFilterName;
    CFrameFilter filter;
    CFrameTrigger trigger;
};

struct DisplayFilterSet {
    QString name = kUnsavedFilterName;
    CFrameFilter filter;
};

// These ask for the file and report a failure. Nothing, or false, also when the user cancels.
std::optional<CaptureFilterSet> OpenCaptureFilterFile(QWidget* owner);
std::optional<DisplayFilterSet> OpenDisplayFilterFile(QWidget* owner);
bool SaveCaptureFilterFile(QWidget* owner, CaptureFilterSet& set);
bool SaveDisplayFilterFile(QWidget* owner, DisplayFilterSet& set);

// Reports a failure.
std::optional<DisplayFilterSet> LoadDisplayFilterFile(const QString& path);

// True unless something is enabled without events and the user, asked about it, says No.
bool ConfirmEmptyFilters(QWidget* owner, const CaptureFilterSet& set);
bool ConfirmEmptyFilters(QWidget* owner, const DisplayFilterSet& set);

// "SIP,RTP"; empty for a disabled set.
QString SummarizeProtocols(const CFilterSet& set);
QString SummarizeProtocols(const CTriggerSet& set);

}  // namespace tamsor
