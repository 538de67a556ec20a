/*
 * Starts the viewer with its arguments, runs the event loop and returns its result, or fails at
 * once when the named file cannot be shown.
 */
#include <QApplication>
#include <cstdlib>

#include "app/widgets/icons.h"
#include "viewer/viewer_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("TsqViewer");
    QApplication::setApplicationDisplayName("Tamsor Viewer");
    QApplication::setWindowIcon(tamsor::LoadIcon("report"));

    tamsor::viewer::CTsqViewerApp viewer;
    // The first argument is the program itself, not a file.
    if (!viewer.InitInstance(QApplication::arguments().mid(1))) {
        return EXIT_FAILURE;
    }
    const int result = QApplication::exec();
    // Destroys the main frame while the application object still exists, as widgets require.
    viewer.ExitInstance();
    return result;
}
