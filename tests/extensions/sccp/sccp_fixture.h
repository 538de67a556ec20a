// A protocol object of its own for each test, with the messages parsed through it.
#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <sstream>

#include "extensions/sccp/sccp_message.h"
#include "extensions/sccp/sccp_protocol.h"
#include "tests/support/packets/sccp_builder.h"

namespace tamsor::sccp {

using namespace tamsor::test;

class SccpTest : public testing::Test {
protected:
    ~SccpTest() override { DeleteMessages(parsed_); }

    void Set(SccpParameters::Index parameter, std::string value) {
        protocol_.GetParameters()[parameter].SetValue(std::move(value));
    }

    const CSccpMessage& Parse(const SccpBuilder& message) {
        const std::span<const std::uint8_t> bytes = bytes_.emplace_back(message.Build());
        int bytesLeft = 0;
        EXPECT_TRUE(protocol_.ParseMessages(bytes, parsed_, bytesLeft));
        return *protocol_.AsMessage(parsed_.back());
    }

    static std::string Dump(const CDecodeNode& message) {
        std::ostringstream out;
        message.Dump(0, 0, out);
        return out.str();
    }

    const CProtocolAttribute& Attribute(std::string_view name) const {
        const auto& all = protocol_.GetAttributes();
        return **std::find_if(all.begin(), all.end(), [name](auto* each) { return each->GetName() == name; });
    }

    // Nothing when the message does not answer the attribute.
    std::optional<std::string> Value(const CDecodeNode& message, std::string_view name) const {
        std::string value;
        return Attribute(name).Accept(message, value) ? std::optional(value) : std::nullopt;
    }

    CSccpProtocol protocol_;
    std::deque<std::vector<std::uint8_t>> bytes_;
    std::vector<CDecodeNode*> parsed_;
};

}  // namespace tamsor::sccp
