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
    QString path;  // of the file, once there is one
    CFrameFilter filter;
    CFrameTrigger trigger;
};

struct DisplayFilterSet {
    QString name = kUnsavedFilterName;
    QString path;
    CFrameFilter filter;
};

// These ask for the file, in the folder given, and report a failure. Nothing, or false, also when the user
// cancels.
std::optional<CaptureFilterSet> OpenCaptureFilterFile(QWidget* owner, const QString& folder = {});
std::optional<DisplayFilterSet> OpenDisplayFilterFile(QWidget* owner, const QString& folder = {});
bool SaveCaptureFilterFile(QWidget* owner, CaptureFilterSet& set, const QString& folder = {});
bool SaveDisplayFilterFile(QWidget* owner, DisplayFilterSet& set, const QString& folder = {});

// Reports a failure.
std::optional<DisplayFilterSet> LoadDisplayFilterFile(const QString& path);

// True unless something is enabled without events and the user, asked about it, says No.
bool ConfirmEmptyFilters(QWidget* owner, const CaptureFilterSet& set);
bool ConfirmEmptyFilters(QWidget* owner, const DisplayFilterSet& set);

// "SIP,RTP"; empty for a disabled set.
QString SummarizeProtocols(const CFilterSet& set);
QString SummarizeProtocols(const CTriggerSet& set);

}  // namespace tamsor
