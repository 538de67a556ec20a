#include "engine/layers/port_map.h"

#include <gmock/gmock.h>

#include "engine/base/registry_key.h"
#include "engine/base/user_folders.h"
#include "engine/layers/decoding/decode_engine.h"
#include "tests/support/engine/installed_extension.h"

namespace tamsor {
namespace {

using enum TransportCode;
using testing::ElementsAre;

class PortMapTest : public testing::Test {
protected:
    PortMapTest() { std::filesystem::remove_all(UserConfigFolder()); }
    ~PortMapTest() override { ForgetPorts(); }

    void ForgetPorts() {
        for (const std::uint32_t port : {2000, 5000}) {
            for (const TransportCode transport : {Udp, Tcp}) {
                engine_.RemovePortProtocol(port, transport);
                engine_.RemovePortExtension(port, transport);
            }
        }
    }

    void Restart() {
        ForgetPorts();
        CPortMap::RegisterExtensionPorts();
        map_.Load();
    }

    std::vector<std::string> Rows() const {
        using enum PortMapColumn;
        std::vector<std::string> texts;
        for (const PortMapRow& row : map_.GetRows(false, false, Port)) {
            texts.push_back(row.GetText(Port) + " " + row.GetText(Name) + " " + row.GetText(Transport) + " " +
                            row.GetText(Type));
        }
        return texts;
    }

    CDecodeEngine& engine_ = CDecodeEngine::Instance();
    CPortMap map_;
};

TEST_F(PortMapTest, OldLayoutIsConverted) {
    CRegistryKey key;
    key.Create("PortMap");
    key.SetDword("5000", 131080);
    Restart();

    EXPECT_EQ(engine_.GetPortProtocol(5000, Tcp), PortProtocolId::H245);
    EXPECT_THAT(Rows(), ElementsAre("5000 H.245 TCP custom"));
    EXPECT_EQ(map_.GetRows(true, false).size(), 13u);
    EXPECT_THAT(key.EnumValues(), ElementsAre("Converted"));
    ASSERT_TRUE(key.Open(key, "5000"));
    EXPECT_EQ(key.QueryDword("Protocol"), 8u);
    EXPECT_EQ(key.QueryDword("BaseProtocol"), 2u);
}

TEST_F(PortMapTest, OnlyThePortsLastTransportSurvivesARestart) {
    for (const std::int64_t port : {-1, 0, 65536 + 5000}) {
        EXPECT_FALSE(map_.AddMapping(port, PortProtocolId::Sip, Udp));
    }
    EXPECT_FALSE(map_.AddMapping(5000, static_cast<PortProtocolId>(-1), Udp));
    EXPECT_FALSE(map_.AddMapping(5000, PortProtocolId::Sip, static_cast<TransportCode>(-1)));

    map_.AddMapping(5000, PortProtocolId::Rtp, Udp);
    map_.AddMapping(5000, PortProtocolId::Sip, Tcp);
    map_.AddMapping(5000, PortProtocolId::H245, Tcp);
    EXPECT_THAT(Rows(), ElementsAre("5000 RTP UDP custom", "5000 H.245 TCP custom"));
    Restart();
    EXPECT_THAT(Rows(), ElementsAre("5000 H.245 TCP custom"));
}

TEST_F(PortMapTest, AFramesPortsCanBeDecodedAsTheUserChooses) {
    using Choice = std::optional<CPortMap::PortChoice>;
    const auto choose = [](Choice choice) {
        return [choice](std::uint32_t source, std::uint32_t destination, TransportCode transport) {
            EXPECT_EQ(std::tuple(source, destination, transport), std::tuple(5000u, 2000u, Tcp));
            return choice;
        };
    };
    using enum CPortMap::ChoiceResult;
    EXPECT_EQ(map_.AddMappingForPorts(5000, 2000, Tcp, choose(std::nullopt)), Cancelled);
    EXPECT_EQ(map_.AddMappingForPorts(5000, 2000, Tcp, choose({{4000, PortProtocolId::Sip}})), Cancelled);
    EXPECT_EQ(map_.AddMappingForPorts(5000, 2000, Tcp, choose({{5000, PortProtocolId::H245}})), Applied);
    Restart();
    EXPECT_THAT(Rows(), ElementsAre("5000 H.245 TCP custom"));
}

TEST_F(PortMapTest, AssignmentHidesAnExtensionsDefaultUntilItIsRemoved) {
    test::InstalledExtension extension;
    map_.AddMapping(2000, PortProtocolId::Sip, Tcp);
    map_.AddMapping(5000, PortProtocolId::Extension, Udp);
    Restart();
    EXPECT_EQ(engine_.GetPortProtocol(2000, Tcp), PortProtocolId::Sip);
    EXPECT_EQ(engine_.GetPortExtension(5000, Udp), &extension.protocol);

    map_.RemoveMapping(2000, Tcp);
    EXPECT_EQ(engine_.GetPortProtocol(2000, Tcp), PortProtocolId::Extension);
    EXPECT_EQ(engine_.GetPortExtension(2000, Tcp), &extension.protocol);
    Restart();
    EXPECT_THAT(Rows(), ElementsAre("2000 Fake TCP extension", "5000 Fake UDP custom"));
}

}  // namespace
}  // namespace tamsor
