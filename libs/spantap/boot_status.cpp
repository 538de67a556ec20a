/*
 * Asks the board-boot service over a Unix stream socket for its four-byte result. The short
 * ReadBootStatus takes the path from the environment or the default folder and hands it to the
 * long one, which connects, waits and assembles the word. Each failure on the way returns 0, and
 * Socket closes the descriptor on whichever return is taken.
 */
#include "libs/spantap/boot_status.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tamsor::spantap {
namespace {

class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::string BootStatusFolder() {
    const char* folder = std::getenv("BOARDBOOT_RUN_DIR");
    return folder && *folder ? folder : kBootStatusFolder;
}

std::string BootStatusSocketPath() {
    return BootStatusFolder() + "/" + kBootStatusSocketName;
}

std::uint32_t ReadBootStatus(std::chrono::milliseconds timeout) {
    return ReadBootStatus(BootStatusSocketPath(), timeout);
}

std::uint32_t ReadBootStatus(const std::string& socketPath, std::chrono::milliseconds timeout) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path that just fills it is refused rather
    // than cut.
    if (socketPath.size() >= sizeof(address.sun_path)) {
        return 0;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0 ||
        ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return 0;
    }
    // The service answers once the boards have booted, which may take a while after start-up.
    std::array<std::uint8_t, 4> word{};
    std::size_t received = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // One deadline covers all four bytes, however many reads they take.
    while (received < word.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{socket.Get(), POLLIN, 0};
        // The remainder is tested before poll, to which a negative time-out would mean waiting for
        // ever.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return 0;
        }
        const ssize_t count = ::recv(socket.Get(), word.data() + received, word.size() - received, 0);
        // Zero means the service closed the connection before the word was complete.
        if (count <= 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            return 0;
        }
        received += static_cast<std::size_t>(count);
    }
    // Bytes 01 02 00 00 give 0x0201, or 513; widening first keeps the shift by 24 out of a sign
    // bit.
    return static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
           static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
}

}  // namespace tamsor::spantap
