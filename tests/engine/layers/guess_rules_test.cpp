// A protocol that the decode library learns must be decided on before a decode thread may guess it.

#include "engine/layers/decoding/guess_rules.h"

#include <gtest/gtest.h>

#include "libs/decode/protocol_table.h"

namespace tamsor {
namespace {

// Past the largest number that the library gives a protocol.
constexpr std::uint32_t kProtocolNumbers = 1024;

TEST(GuessRules, EveryProtocolThatTheLibraryDecodesHasARule) {
    int protocols = 0;
    for (std::uint32_t number = 0; number < kProtocolNumbers; ++number) {
        const auto protocol = static_cast<PortProtocolId>(number);
        if (decode::FindApplicationProtocol(protocol) != nullptr) {
            ++protocols;
            EXPECT_NE(FindGuessRule(protocol), nullptr) << "protocol " << number << " has no guess rule";
        }
    }
    // The table that the loop reads is the one the decoder parses by.
    EXPECT_GE(protocols, 13);
    // What no parser claims, and what an extension parses, are decided on too.
    EXPECT_NE(FindGuessRule(PortProtocolId::None), nullptr);
    EXPECT_NE(FindGuessRule(PortProtocolId::Extension), nullptr);
}

}  // namespace
}  // namespace tamsor
