// The program's own layers as extensions and filters see them: one protocol with six fields, the
// addresses and ports. It never changes; any thread may use it.
#pragma once

#include <string>

#include "engine/extension/extension_protocol.h"
#include "engine/extension/protocol_extension.h"

namespace tamsor {

class CFieldAttribute;
class CIpLayer;

class CBuiltInProtocol final : public CExtensionProtocol {
public:
    static CBuiltInProtocol& Instance();

    static ApplicationParameters GetApplicationParameters();
    // False for another protocol's attribute, and for the ports of the other transport.
    static bool GetValue(const CFieldAttribute& attribute, const CIpLayer& layer, std::string& value);

    std::string_view GetName() const override { return "Application"; }

    // The decode library does this protocol's work, so it has no messages, ports or statistics.
    void GetDefaultPorts(std::vector<std::string>&) const override {}
    bool ParseMessages(std::span<const std::uint8_t>, std::vector<CDecodeNode*>&, int&) override {
        return false;
    }
    bool DecodeMessage(std::span<const std::uint8_t>, int, std::uint32_t, std::ostream&) const override {
        return false;
    }
    bool DeleteMessage(CDecodeNode*&) override { return false; }
    void PrintStatistics(std::ostream&) const override {}
    void ResetStatistics() override {}
    bool AssociateMessages(DecodeNodeList::iterator, DecodeNodeList&, DecodeNodeList&,
                           DecodeNodeList&) const override {
        return false;
    }
    void GetMessageKey(std::ostream&, const CDecodeNode&) const override {}
    CDecodeNode* LoadMessage(std::istream&, std::span<const std::uint8_t>) override { return nullptr; }
    void SaveAttribute(std::ostream&, const CProtocolAttribute&) const override {}
    const CProtocolAttribute* LoadAttribute(std::istream&) const override { return nullptr; }
    const CProtocolParameter* ValidateParameters(std::string&) const override { return nullptr; }

private:
    CBuiltInProtocol();
};

}  // namespace tamsor
