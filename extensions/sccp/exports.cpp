// The two functions through which the host finds everything else.
#include "extensions/sccp/sccp_protocol_extension.h"

extern "C" [[gnu::visibility("default")]] std::int32_t GetProtocolExtensionVersion() {
    return tamsor::kProtocolExtensionVersion;
}

extern "C" [[gnu::visibility("default")]] tamsor::CProtocolExtension* GetDllInterface() {
    return &tamsor::sccp::CSccpProtocolExtension::Instance();
}
