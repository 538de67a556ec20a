#include "app/application/guarded_application.h"

#include <cxxabi.h>

#include <QScopedValueRollback>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

constexpr qsizetype kMaxErrorLength = 260;

QString TypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr), std::free);
    return name ? name.get() : mangled;
}

QString Describe(const std::exception& error, const QObject* receiver, QEvent::Type type) {
    return "An unhandled error occurred in your program.\n\ntype\t" + TypeName(error) + '\n' +
           ToQString(error.what()).left(kMaxErrorLength) +
           QString::asprintf("\nobject\t%p\nmsg\t0x%04x", static_cast<const void*>(receiver), type) +
           "\n\nSelect:\nAbort \tto terminate the program;\n"
           "Retry \tto let Qt handle the error; or\n"
           "Ignore \tto do nothing.\n\n"
           "After this dialog, you'll have a chance to save modified documents.";
}

}  // namespace

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (QThread::currentThread() != thread()) {
            throw;
        }
        return ProcessWndProcException(error, receiver, type);
    }
}

bool CGuardedApplication::ProcessWndProcException(const std::exception& error, const QObject* receiver,
                                                  QEvent::Type type) {
    // A failing timer or painter fails again while the box is up.
    if (reporting_) {
        return true;
    }
    const QScopedValueRollback reporting(reporting_, true);
    const Answer answer = Ask(nullptr, {Describe(error, receiver, type),
                                        MessageIcon::Stop,
                                        {Answer::Retry, Answer::Abort, Answer::Ignore},
                                        "Tamsorix Unhandled Error"});
    emit ExceptionReported();
    if (answer == Answer::Abort) {
        std::terminate();
    }
    return answer == Answer::Ignore;
}

}  // namespace tamsor
