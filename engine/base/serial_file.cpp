#include "engine/base/serial_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tamsor {
namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
// Small, because the cache reads a few records at a time from the middle of a page.
constexpr std::size_t kReadBufferSize = 32 * 1024;

int OpenFlags(CSerialFile::Mode mode) {
    switch (mode) {
    case CSerialFile::Mode::Create:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case CSerialFile::Mode::CreateNew:
        return O_WRONLY | O_CREAT | O_EXCL;
    case CSerialFile::Mode::Read:
        break;
    }
    // Without O_NONBLOCK, opening a named pipe would wait for its other end.
    return O_RDONLY | O_NONBLOCK;
}

}  // namespace

CSerialFile::~CSerialFile() {
    CSerialFile::Close();
}

bool CSerialFile::Open(const std::filesystem::path& path, Mode mode) {
    CSerialFile::Close();
    const int descriptor = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    writing_ = mode != Mode::Read;
    struct stat status = {};
    if (!writing_ && (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    path_ = path;
    size_ = static_cast<std::uint64_t>(status.st_size);
    buffer_.reset(new std::byte[writing_ ? kWriteBufferSize : kReadBufferSize]);
    limit_ = writing_ ? kWriteBufferSize : 0;
    failed_ = false;
    errorNumber_ = 0;
    return true;
}

bool CSerialFile::Close() {
    if (!IsOpen()) {
        return true;
    }
    const bool flushed = !writing_ || Flush();
    const bool closed = ::close(std::exchange(descriptor_, -1)) == 0;
    if (!closed && errorNumber_ == 0) {
        errorNumber_ = errno;
    }
    path_.clear();
    buffer_.reset();
    bufferPosition_ = size_ = 0;
    cursor_ = limit_ = 0;
    return flushed && closed;
}

void CSerialFile::Seek(std::uint64_t position) {
    bufferPosition_ = position;
    cursor_ = limit_ = 0;
}

void CSerialFile::SetFailed() {
    failed_ = true;
    limit_ = cursor_;
}

bool CSerialFile::Flush() {
    if (!writing_) {
        return !failed_;
    }
    for (std::size_t done = 0; !failed_ && done < cursor_;) {
        const ssize_t written = ::write(descriptor_, buffer_.get() + done, cursor_ - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            // A write that moves nothing without an error has run out of room all the same.
            errorNumber_ = written == 0 ? ENOSPC : errno;
            SetFailed();
        }
    }
    if (!failed_) {
        bufferPosition_ += std::exchange(cursor_, 0);
    }
    return !failed_;
}

std::size_t CSerialFile::WriteThroughBuffer(const std::byte* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (!IsOpen() || !writing_ || (cursor_ == limit_ && !Flush())) {
            SetFailed();
            break;
        }
        const std::size_t step = std::min(size - done, limit_ - cursor_);
        std::memcpy(buffer_.get() + cursor_, data + done, step);
        cursor_ += step;
        done += step;
    }
    return done;
}

std::size_t CSerialFile::ReadThroughBuffer(std::byte* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (!IsOpen() || writing_ || failed_ || (cursor_ == limit_ && !Refill())) {
            SetFailed();
            break;
        }
        const std::size_t step = std::min(size - done, limit_ - cursor_);
        std::memcpy(data + done, buffer_.get() + cursor_, step);
        cursor_ += step;
        done += step;
    }
    return done;
}

bool CSerialFile::Refill() {
    Seek(GetPosition());
    ssize_t count = 0;
    do {
        count = ::pread(descriptor_, buffer_.get(), kReadBufferSize, static_cast<off_t>(bufferPosition_));
    } while (count < 0 && errno == EINTR);
    limit_ = count > 0 ? static_cast<std::size_t>(count) : 0;
    return limit_ > 0;
}

}  // namespace tamsor
