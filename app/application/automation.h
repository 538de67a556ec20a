// Lets the user's other programs start and stop a capture, over the session bus:
//   dbus-send --print-reply --dest=com.vantrel.Tamsorix /Document com.vantrel.Tamsorix.Document.StartCapture
// Interface thread only.
#pragma once

#include <QObject>

namespace tamsor {

class CTamsorUxDoc;

class CDocumentAutomation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.vantrel.Tamsorix.Document")

public:
    // The document owns the object. Without a session bus nobody can call it.
    explicit CDocumentAutomation(CTamsorUxDoc& document);

public slots:
    // Whether the document is busy afterwards.
    bool StartCapture();
    // Whether it is idle afterwards.
    bool StopCapture();

private:
    CTamsorUxDoc& document_;
};

}  // namespace tamsor
