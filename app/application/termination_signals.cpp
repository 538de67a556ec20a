/*
 * A signal handler writes one byte into a socket pair, and a notifier on the other end reads it in
 * the event loop and emits TerminationRequested, so slots run as ordinary code and not inside a
 * handler. The descriptors lie outside the object because a handler gets no pointer to it. A set
 * notifier_ marks a finished construction; without one the destructor has nothing to undo.
 */
#include "app/application/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace tamsor {
namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT};

// A handler may do little more than write to a descriptor: the other end wakes the event loop.
int signalSockets[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

CTerminationSignals::CTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &CTerminationSignals::Read);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

CTerminationSignals::~CTerminationSignals() {
    if (!notifier_) {
        return;
    }
    for (const int number : kSignals) {
        // The default action returns before the descriptors close, so OnSignal cannot write to a
        // closed one.
        std::signal(number, SIG_DFL);
    }
    notifier_.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void CTerminationSignals::Read() {
    char byte = 0;
    // Takes one byte for each activation; a second signal's byte stays and activates the notifier
    // again.
    [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
    emit TerminationRequested();
}

}  // namespace tamsor
