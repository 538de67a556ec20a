#include "bootservice/boot_service.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "libs/spantap/spantap.h"

namespace tamsor::boardboot {
namespace {

constexpr int kSliceMilliseconds = 500;
constexpr int kBacklog = 16;

// Anyone on the machine may ask, but only the owner may replace the socket.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kSocketMode = 0666;

// The folder must be ours and closed to others, or another user could put a socket of his own there.
bool IsSafeFolder(const std::string& folder) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// The format's one placeholder, "%d" or "%ld", takes the value; the format is never handed to printf.
void DebugTrace(const char* format, long value) {
    constexpr std::size_t kLimit = 1024;
    std::string text(format);
    if (text.size() >= kLimit) {
        return;
    }
    for (const char* placeholder : {"%ld", "%d"}) {
        if (const auto at = text.find(placeholder); at != std::string::npos) {
            text.replace(at, std::strlen(placeholder), std::to_string(value));
            break;
        }
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

CBootService::CBootService(std::string socketPath) : socketPath_(std::move(socketPath)) {}

// The listener is tried again every slice until it opens; the same failure is written only once.
void CBootService::ReportOnce(const char* format, long value) {
    std::string problem = std::string(format) + std::to_string(value);
    if (problem != lastProblem_) {
        DebugTrace(format, value);
        lastProblem_ = std::move(problem);
    }
}

int CBootService::OpenListener() {
    const std::string folder = std::filesystem::path(socketPath_).parent_path().string();
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        ReportOnce("Cannot make the boot-status folder, error %ld\n", errno);
        return -1;
    }
    if (!IsSafeFolder(folder)) {
        ReportOnce("The boot-status folder is not the service's own (mode or owner), error %ld\n", EPERM);
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof(address.sun_path)) {
        ReportOnce("The boot-status socket's path is too long, error %ld\n", ENAMETOOLONG);
        return -1;
    }
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        ReportOnce("Cannot make the boot-status socket, error %ld\n", errno);
        return -1;
    }
    ::unlink(socketPath_.c_str());  // left behind by a service that did not stop cleanly
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socketPath_.c_str(), kSocketMode) != 0 || ::listen(listener, kBacklog) != 0) {
        ReportOnce("Cannot listen on the boot-status socket, error %ld\n", errno);
        ::close(listener);
        return -1;
    }
    lastProblem_.clear();
    return listener;
}

void CBootService::Run() {
    int listener = OpenListener();
    spantap::PSTNInitializeWrapper(0);
    bootStatus_ = spantap::PSTNBootBoards();
    booted_ = true;
    while (running_) {
        if (listener < 0) {
            // Keep trying: the folder may become usable, and a program must never wait in vain.
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMilliseconds));
            listener = running_ ? OpenListener() : -1;
            continue;
        }
        Serve(listener);
    }
    if (listener >= 0) {
        ::close(listener);
        ::unlink(socketPath_.c_str());
    }
}

void CBootService::Serve(int listener) {
    pollfd ready{listener, POLLIN, 0};
    if (::poll(&ready, 1, kSliceMilliseconds) <= 0) {
        return;
    }
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
        // Out of descriptors or memory the listener stays ready: wait a slice rather than spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            ReportOnce("Cannot take a program's request, error %ld\n", errno);
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMilliseconds));
        }
        return;  // or the program went away before it was served; the next one is waited for
    }
    lastProblem_.clear();
    const std::uint32_t status = bootStatus_;
    const std::array<std::uint8_t, 4> word = {
        static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(status >> 8),
        static_cast<std::uint8_t>(status >> 16), static_cast<std::uint8_t>(status >> 24)};
    // Four bytes always fit the socket's buffer, so this never waits for a reader; one that closed
    // its end early raises no signal.
    if (::send(client, word.data(), word.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
        static_cast<ssize_t>(word.size())) {
        DebugTrace("The boot status could not be sent, error %ld\n", errno);
    }
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

}  // namespace tamsor::boardboot
