#include <cstdio>
#include <cstdlib>

#include "app/application/guarded_application.h"
#include "app/application/tamsorix_app.h"
#include "app/application/termination_signals.h"
#include "app/widgets/icons.h"

namespace {

QStringList LocalWords(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    return words;
}

void ReportUnknownOptions(const QStringList& options) {
    for (const QString& option : options) {
        std::fprintf(stderr, "Tamsorix: unknown option \"%s\" is ignored.\n", qPrintable(option));
    }
    if (!options.isEmpty()) {
        std::fputs("Run Tamsorix -help to list the options.\n", stderr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tamsor;

    // Before the application, which needs a display that a question about the options does not.
    if (CTamsorixCommandLineInfo::Parse(LocalWords(argc, argv)).helpRequested) {
        std::fputs(qPrintable(CTamsorixCommandLineInfo::Usage()), stdout);
        return EXIT_SUCCESS;
    }

    CGuardedApplication application(argc, argv);
    QApplication::setApplicationName("Tamsorix");
    QApplication::setDesktopFileName("tamsor");
    QApplication::setWindowIcon(LoadIcon("tamsor"));
    // The program lives on while its window is hidden or in the notification area.
    QApplication::setQuitOnLastWindowClosed(false);

    // Only now, with the toolkit's own options taken out.
    const auto commandLine = CTamsorixCommandLineInfo::Parse(QApplication::arguments().mid(1));
    ReportUnknownOptions(commandLine.unknownOptions);
    // Before the preferences are loaded: a second start must not save them over those of the first.
    CSingleInstance instance;
    if (!instance.Claim()) {
        return instance.Send(RemoteRequest::From(commandLine)) ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    CTamsorixApp app(commandLine);
    app.InitInstance();
    QObject::connect(&instance, &CSingleInstance::RequestReceived, &app, &CTamsorixApp::OnRemoteCommand);
    QObject::connect(&application, &CGuardedApplication::ExceptionReported, &app,
                     &CTamsorixApp::SaveAllModified);
    QObject::connect(
        &app, &CTamsorixApp::Finished, &application, [] { QApplication::exit(EXIT_SUCCESS); },
        Qt::QueuedConnection);
    CTerminationSignals termination;
    QObject::connect(&termination, &CTerminationSignals::TerminationRequested, &app,
                     &CTamsorixApp::OnTerminationRequested);
    return QApplication::exec();
}
