// The library's interface object: it owns the SCCP protocol. Used by the thread that loads the library.
#pragma once

#include "engine/extension/protocol_extension.h"
#include "extensions/sccp/sccp_protocol.h"

namespace tamsor::sccp {

class CSccpProtocolExtension final : public CProtocolExtension {
public:
    static CSccpProtocolExtension& Instance();

    const std::vector<CExtensionProtocol*>& GetProtocols() const override { return protocols_; }
    void SetApplicationParameters(const ApplicationParameters* parameters) override;

private:
    CSccpProtocolExtension();

    CSccpProtocol protocol_;
    std::vector<CExtensionProtocol*> protocols_;
};

}  // namespace tamsor::sccp
