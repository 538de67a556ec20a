// The report viewer as a whole: reads its command line, shows the report and owns the main window.
// Interface thread only.
#pragma once

#include <QStringList>
#include <memory>

namespace tamsor::viewer {

class CMainFrame;

class CTsqViewerApp {
public:
    CTsqViewerApp();
    ~CTsqViewerApp();

    // False when the file named on the command line cannot be shown; the program then ends.
    bool InitInstance(const QStringList& arguments);
    void ExitInstance();

    CMainFrame* MainFrame() const { return mainFrame_.get(); }

private:
    std::unique_ptr<CMainFrame> mainFrame_;
};

}  // namespace tamsor::viewer
