// The reader of one file that an import plug-in makes for the program. It is configured on the interface
// thread and then read on the loader thread. Header only, so that a plug-in links nothing.
#pragma once

#include <cstdint>

namespace tamsor {

enum class ImportResult { Packet = 0, RecoverableError = 1, FatalError = 2, End = 3 };

enum class ImportLinkType : std::uint32_t { Ethernet = 0, Isdn = 1, Qsig = 6 };

struct ImportedPacket {
    const std::uint8_t* data = nullptr;  // valid until the next call
    std::uint32_t length = 0;
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    ImportLinkType linkType = ImportLinkType::Ethernet;
};

class CImportObject {
public:
    virtual ~CImportObject() = default;

    // May ask the user for settings. False gives the import up.
    virtual bool Configure(const char* path) = 0;
    virtual ImportResult NextFrame(ImportedPacket& packet) = 0;
};

}  // namespace tamsor
