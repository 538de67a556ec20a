// The buffered file that every serializer writes to and reads from. One thread at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tamsor {

static_assert(std::endian::native == std::endian::little, "records are written as they lie in memory");

// A file is open either for reading or for writing. Failure is sticky: after a short transfer every
// later one moves nothing, so a serializer may write a whole record and ask Failed() once.
class CSerialFile {
public:
    enum class Mode {
        Read,       // the file must exist
        Create,     // replaces what the file held
        CreateNew,  // fails when the name is taken
    };

    static constexpr std::uint32_t kNewestVersion = 0xFFFFFFFF;

    CSerialFile() = default;
    CSerialFile(const CSerialFile&) = delete;
    CSerialFile& operator=(const CSerialFile&) = delete;
    virtual ~CSerialFile();

    bool Open(const std::filesystem::path& path, Mode mode);
    // False when anything written since Open did not reach the file.
    virtual bool Close();
    // The format version of the content, which decides the optional fields of a record.
    virtual std::uint32_t GetVersion() const { return kNewestVersion; }

    bool IsOpen() const { return descriptor_ >= 0; }
    const std::filesystem::path& GetPath() const { return path_; }
    std::uint64_t GetPosition() const { return bufferPosition_ + cursor_; }
    // Of a file open for reading.
    std::uint64_t GetBytesLeft() const { return size_ > GetPosition() ? size_ - GetPosition() : 0; }
    void Seek(std::uint64_t position);

    bool Failed() const { return failed_; }
    // Why the file system refused the last write or close (an errno value), or 0.
    int GetErrorNumber() const { return errorNumber_; }
    // For a reader that finds a record damaged.
    void SetFailed();

    // Both return the number of bytes moved.
    std::size_t WriteBytes(const void* data, std::size_t size) {
        if (size == 0 || !writing_ || size > limit_ - cursor_) {
            return WriteThroughBuffer(static_cast<const std::byte*>(data), size);
        }
        std::memcpy(buffer_.get() + cursor_, data, size);
        cursor_ += size;
        return size;
    }
    std::size_t ReadBytes(void* data, std::size_t size) {
        if (size == 0 || writing_ || size > limit_ - cursor_) {
            return ReadThroughBuffer(static_cast<std::byte*>(data), size);
        }
        std::memcpy(data, buffer_.get() + cursor_, size);
        cursor_ += size;
        return size;
    }
    bool Flush();

    void WriteWord(std::uint32_t word) { WriteBytes(&word, sizeof word); }
    // 0 after a short read.
    std::uint32_t ReadWord() {
        std::uint32_t word = 0;
        return ReadBytes(&word, sizeof word) == sizeof word ? word : 0;
    }

protected:
    // For a derived class whose bytes are moved by a library.
    void SetPath(const std::filesystem::path& path) { path_ = path; }

private:
    std::size_t WriteThroughBuffer(const std::byte* data, std::size_t size);
    std::size_t ReadThroughBuffer(std::byte* data, std::size_t size);
    bool Refill();

    int descriptor_ = -1;
    std::filesystem::path path_;
    std::unique_ptr<std::byte[]> buffer_;
    std::uint64_t bufferPosition_ = 0;  // where in the file the buffer begins
    std::size_t cursor_ = 0;
    std::size_t limit_ = 0;  // bytes in the buffer when reading, its capacity when writing
    std::uint64_t size_ = 0;
    bool writing_ = false;
    bool failed_ = false;
    int errorNumber_ = 0;
};

}  // namespace tamsor
