// An import plug-in for the tests. Its format is a series of frames, each a 16-bit big-endian length and
// that many bytes of Ethernet frame, taken 20 ms apart. Built without an entry point when WITHOUT_FACTORY
// is defined, with one that throws for FACTORY_THROWS, and with a factory whose every operation throws for
// OPERATIONS_THROW.
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document/import_export_plugin.h"

namespace {

using namespace tamsor;

constexpr std::uint32_t kFirstSecond = 1'700'000'000;
constexpr std::uint32_t kFrameSpacing = 20'000;

FileFormat MakeFormat(const char* name, const char* extensions) {
    FileFormat format{};
    std::strncpy(format.name, name, sizeof format.name);
    std::strncpy(format.extensions, extensions, sizeof format.extensions);
    return format;
}

const FileFormat kFormats[] = {MakeFormat("Sample Frames", "*.abc|*.xyz")};

class SampleImport : public CImportObject {
public:
    // A file whose name holds "refuse" is declined, one whose name holds "throw" makes it throw.
    bool Configure(const char* path) override {
        const std::string name(path);
        if (name.find("throw") != std::string::npos) {
            throw std::runtime_error("the sample plug-in was told to fail");
        }
        file_.open(path, std::ios::binary);
        return file_.good() && name.find("refuse") == std::string::npos;
    }

    ImportResult NextFrame(ImportedPacket& packet) override {
        unsigned char size[2];
        if (!file_.read(reinterpret_cast<char*>(size), sizeof size)) {
            return ImportResult::End;
        }
        frame_.resize(size[0] << 8 | size[1]);
        if (!file_.read(reinterpret_cast<char*>(frame_.data()),
                        static_cast<std::streamsize>(frame_.size()))) {
            return ImportResult::FatalError;
        }
        const std::uint64_t time = std::uint64_t{kFirstSecond} * 1'000'000 + count_++ * kFrameSpacing;
        packet = {frame_.data(), static_cast<std::uint32_t>(frame_.size()),
                  static_cast<std::uint32_t>(time / 1'000'000), static_cast<std::uint32_t>(time % 1'000'000),
                  ImportLinkType::Ethernet};
        return ImportResult::Packet;
    }

private:
    std::ifstream file_;
    std::vector<std::uint8_t> frame_;
    std::uint64_t count_ = 0;
};

#ifdef OPERATIONS_THROW
constexpr bool kOperationsThrow = true;
#else
constexpr bool kOperationsThrow = false;
#endif

void MaybeThrow() {
    if (kOperationsThrow) {
        throw std::runtime_error("the sample plug-in was built to fail");
    }
}

class SampleFactory : public CImportExportFactory {
public:
    std::span<const FileFormat> GetImportFormats() override {
        MaybeThrow();
        return kFormats;
    }
    std::span<const FileFormat> GetExportFormats() override {
        MaybeThrow();
        return kFormats;
    }
    CImportObject* CreateImportObject(const FileFormat* format) override {
        MaybeThrow();
        return format == &kFormats[0] ? new SampleImport : nullptr;
    }
};

}  // namespace

#ifndef WITHOUT_FACTORY
extern "C" CImportExportFactory* GetFactory() {
#ifdef FACTORY_THROWS
    throw std::runtime_error("the sample plug-in has no factory to give");
#endif
    static SampleFactory factory;
    return &factory;
}
#endif
