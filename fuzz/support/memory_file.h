// A file that lives in memory and has a path, for readers that want to open a file themselves.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

namespace tamsor::fuzz {

class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : descriptor_(::memfd_create("fuzz", 0)) {
        if (descriptor_ >= 0 && ::write(descriptor_, bytes.data(), bytes.size()) != std::ssize(bytes)) {
            ::close(std::exchange(descriptor_, -1));
        }
    }
    ~MemoryFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    std::string GetPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};

}  // namespace tamsor::fuzz
