// The Skinny Client Control Protocol as the host sees it. Apart from the statistics and the parameters,
// which guard themselves, nothing changes once the library is set up, so any thread may call it.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/extension/extension_protocol.h"
#include "engine/extension/protocol_extension.h"
#include "extensions/sccp/dictionary/phrase_dictionary.h"
#include "extensions/sccp/sccp_attributes.h"
#include "extensions/sccp/sccp_parameters.h"
#include "extensions/sccp/sccp_statistics.h"

namespace tamsor::sccp {

class CSccpMessage;

class CSccpProtocol final : public CExtensionProtocol {
public:
    CSccpProtocol();

    void LoadDictionary(const std::filesystem::path& file) { dictionary_ = PhraseDictionary::Load(file); }
    void SetHostAttributes(const ApplicationParameters& attributes) { hostAttributes_ = attributes; }

    const PhraseDictionary& Dictionary() const { return dictionary_; }
    const ApplicationParameters& HostAttributes() const { return hostAttributes_; }
    const SccpParameters& Settings() const { return parameters_; }

    // Null when the node is not one of this protocol's messages.
    const CSccpMessage* AsMessage(const CDecodeNode* node) const;

    std::string_view GetName() const override { return "SCCP"; }
    void GetDefaultPorts(std::vector<std::string>& ports) const override;

    bool ParseMessages(std::span<const std::uint8_t> payload, std::vector<CDecodeNode*>& messages,
                       int& bytesLeft) override;
    bool DecodeMessage(std::span<const std::uint8_t> data, int level, std::uint32_t offset,
                       std::ostream& out) const override;
    bool DeleteMessage(CDecodeNode*& message) override;

    void CountMessage(const CDecodeNode* message) override;
    void PrintStatistics(std::ostream& out) const override { statistics_.Print(out); }
    void ResetStatistics() override { statistics_.Reset(); }

    bool AssociateMessages(DecodeNodeList::iterator start, DecodeNodeList& candidates,
                           DecodeNodeList& messages, DecodeNodeList& callStarts) const override;

    void GetMessageKey(std::ostream& out, const CDecodeNode& message) const override;
    CDecodeNode* LoadMessage(std::istream& key, std::span<const std::uint8_t> data) override;
    void SaveAttribute(std::ostream& out, const CProtocolAttribute& attribute) const override;
    const CProtocolAttribute* LoadAttribute(std::istream& in) const override;

    std::span<CProtocolParameter> GetParameters() override { return parameters_.All(); }
    const CProtocolParameter* ValidateParameters(std::string& message) const override {
        return parameters_.Validate(message);
    }

private:
    std::unique_ptr<CSccpMessage> CreateMessage(SccpMessageId id, SccpVersion version,
                                                std::span<const std::uint8_t> data);

    SccpParameters parameters_;
    CSccpAttributeList attributeList_;
    CSccpStatistics statistics_;
    PhraseDictionary dictionary_;
    ApplicationParameters hostAttributes_;
};

}  // namespace tamsor::sccp
