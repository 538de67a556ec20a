// The entry to a protocol-extension library: two exported functions and the object that they hand out.
// Used once, by the thread that loads the libraries. Both sides must be built with the same compiler.
#pragma once

#include <cstdint>
#include <vector>

namespace tamsor {

class CExtensionProtocol;
class CFieldAttribute;

inline constexpr std::int32_t kProtocolExtensionVersion = 2;

// The host's attributes, through which an extension asks a layer for its addresses and ports. The
// block is temporary; the attributes outlive the library.
struct ApplicationParameters {
    const CFieldAttribute* sourceAddress = nullptr;
    const CFieldAttribute* destinationAddress = nullptr;
    const CFieldAttribute* tcpSourcePort = nullptr;
    const CFieldAttribute* tcpDestinationPort = nullptr;
    const CFieldAttribute* udpSourcePort = nullptr;
    const CFieldAttribute* udpDestinationPort = nullptr;
};

// Owned by its library, as are its protocols.
class CProtocolExtension {
public:
    virtual ~CProtocolExtension() = default;

    virtual const std::vector<CExtensionProtocol*>& GetProtocols() const = 0;
    virtual void SetApplicationParameters(const ApplicationParameters* parameters) = 0;
};

// The library's `extern "C"` exports.
using GetProtocolExtensionVersionFunction = std::int32_t (*)();
using GetDllInterfaceFunction = CProtocolExtension* (*)();
inline constexpr char kGetProtocolExtensionVersionSymbol[] = "GetProtocolExtensionVersion";
inline constexpr char kGetDllInterfaceSymbol[] = "GetDllInterface";

}  // namespace tamsor
