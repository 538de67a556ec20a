// One protocol of an extension library. The decode worker parses and counts; the interface thread dumps,
// associates, prints statistics and edits parameters meanwhile, so a protocol guards what changes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extension/protocol_parameter.h"

namespace tamsor {

class CDecodeNode;
class CProtocolAttribute;

using DecodeNodeList = std::list<const CDecodeNode*>;

class CExtensionProtocol {
public:
    virtual ~CExtensionProtocol() = default;

    virtual std::string_view GetName() const = 0;
    virtual const std::vector<const CProtocolAttribute*>& GetAttributes() const { return attributes_; }
    // Appends "0:port" for each UDP port and "1:port" for each TCP port.
    virtual void GetDefaultPorts(std::vector<std::string>& ports) const = 0;

    // Appends the payload's messages, which point into it and go back through DeleteMessage. True when
    // there is at least one. `bytesLeft` is what stayed unparsed, or minus what the last message lacks.
    virtual bool ParseMessages(std::span<const std::uint8_t> payload, std::vector<CDecodeNode*>& messages,
                               int& bytesLeft) = 0;
    // Writes the decode text of one message at a nesting level; `offset` is its place in the frame.
    virtual bool DecodeMessage(std::span<const std::uint8_t> data, int level, std::uint32_t offset,
                               std::ostream& out) const = 0;
    // Deletes a message of this protocol and clears the pointer; false for any other.
    virtual bool DeleteMessage(CDecodeNode*& message) = 0;

    virtual void CountMessage(const CDecodeNode*) {}
    // One "name,value" line for each statistic.
    virtual void PrintStatistics(std::ostream& out) const = 0;
    virtual void ResetStatistics() = 0;

    // Appends to `messages` the candidates (in capture order) that belong with the one at `start`, and
    // to `callStarts` those that open the call. May remove candidates. False for another protocol's start.
    virtual bool AssociateMessages(DecodeNodeList::iterator start, DecodeNodeList& candidates,
                                   DecodeNodeList& messages, DecodeNodeList& callStarts) const = 0;

    // Writes a NUL-terminated key from which LoadMessage rebuilds the message over the same bytes.
    virtual void GetMessageKey(std::ostream& out, const CDecodeNode& message) const = 0;
    virtual CDecodeNode* LoadMessage(std::istream& key, std::span<const std::uint8_t> data) = 0;
    // Writes and reads an attribute's four-byte identity.
    virtual void SaveAttribute(std::ostream& out, const CProtocolAttribute& attribute) const = 0;
    virtual const CProtocolAttribute* LoadAttribute(std::istream& in) const = 0;

    virtual std::span<CProtocolParameter> GetParameters() { return {}; }
    // The first parameter whose value is invalid, with the reason in `message`; null when all are valid.
    virtual const CProtocolParameter* ValidateParameters(std::string& message) const = 0;

protected:
    std::vector<const CProtocolAttribute*> attributes_;
};

}  // namespace tamsor
