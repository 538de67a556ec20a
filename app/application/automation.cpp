#include "app/application/automation.h"

#include <QDBusConnection>

#include "app/document/tamsor_ux_doc.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

// In capture-only mode the capture belongs to that window.
bool IsAnalysing() {
    return CFrameDatabase::Instance().GetCaptureMode() == CaptureMode::Analysis;
}

}  // namespace

CDocumentAutomation::CDocumentAutomation(CTamsorUxDoc& document) : QObject(&document), document_(document) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.registerObject("/Document", this, QDBusConnection::ExportAllSlots)) {
        bus.registerService("com.vantrel.Tamsorix");
    }
}

bool CDocumentAutomation::StartCapture() {
    return IsAnalysing() && document_.IsReadyForRequest() ? document_.OnStartCapture() : document_.IsBusy();
}

bool CDocumentAutomation::StopCapture() {
    return IsAnalysing() && document_.OnStopCapture();
}

}  // namespace tamsor
