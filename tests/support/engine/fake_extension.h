// The smallest protocol extension: one field, one parameter, and TCP port 2000 as its default.
#pragma once

#include <stdexcept>

#include "engine/extension/decode_node.h"
#include "engine/extension/extension_protocol.h"
#include "engine/extension/protocol_extension.h"

namespace tamsor::test {

class FakeProtocol : public CExtensionProtocol {
public:
    // A protocol without a name fails when it is asked for it.
    explicit FakeProtocol(std::string name) : name_(std::move(name)) { attributes_ = {&number_}; }

    std::string_view GetName() const override {
        return name_.empty() ? throw std::runtime_error("nameless") : std::string_view(name_);
    }
    void GetDefaultPorts(std::vector<std::string>& ports) const override {
        ports = {"1:2000", "0:0", "2001"};
    }

    std::span<CProtocolParameter> GetParameters() override { return {&timeout, 1}; }
    const CProtocolParameter* ValidateParameters(std::string& message) const override {
        message = "Timeout must be positive";
        return timeout.GetNumber() > 0 ? nullptr : &timeout;
    }

    bool ParseMessages(std::span<const std::uint8_t>, std::vector<CDecodeNode*>&, int&) override {
        return false;
    }
    bool DecodeMessage(std::span<const std::uint8_t>, int, std::uint32_t, std::ostream&) const override {
        return false;
    }
    // The messages live with the test; this only keeps the order in which they were given back.
    bool DeleteMessage(CDecodeNode*& message) override {
        deleted.push_back(message);
        return false;
    }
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

    CProtocolParameter timeout{"Timeout", "30", ParameterType::Integer, ParameterScope::None};
    std::vector<const CDecodeNode*> deleted;

private:
    struct NumberField : CFieldAttribute {
        explicit NumberField(CExtensionProtocol* owner) : protocol(owner) {}
        std::string_view GetName() const override { return "Number"; }
        CExtensionProtocol* GetProtocol() const override { return protocol; }

        CExtensionProtocol* protocol;
    };

    std::string name_;
    NumberField number_{this};
};

// A message whose field "Number" has the given value.
class FakeItem : public CDecodeNode {
public:
    FakeItem(CExtensionProtocol& protocol, std::string number)
        : protocol_(protocol), number_(std::move(number)) {}

    using CDecodeNode::AddChild;
    CExtensionProtocol* GetProtocol() const override { return &protocol_; }
    bool HasCallInfo() const override { return false; }
    bool GetAttributeValue(const CFieldAttribute&, std::string& value) const override {
        value = number_;
        return true;
    }

private:
    CExtensionProtocol& protocol_;
    std::string number_;
};

class FakeExtension : public CProtocolExtension {
public:
    explicit FakeExtension(std::string name = "Fake") : protocol(std::move(name)) {}

    const std::vector<CExtensionProtocol*>& GetProtocols() const override { return protocols_; }
    void SetApplicationParameters(const ApplicationParameters* given) override { parameters = *given; }

    FakeProtocol protocol;
    ApplicationParameters parameters;

private:
    std::vector<CExtensionProtocol*> protocols_{&protocol};
};

}  // namespace tamsor::test
