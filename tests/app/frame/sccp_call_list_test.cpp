// The main window's call list for SCCP, whose calls start at the messages inside a TCP frame.
#include <gmock/gmock.h>

#include "app/calls/list/call_list_view.h"
#include "app/frame/tamsor_ux_view.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/app/frame/main_frame_fixture.h"
#include "tests/support/packets/sccp_builder.h"

namespace tamsor::test {
namespace {

constexpr std::uint16_t kSccpPort = 2000;
// The Call Info of later protocol revisions, which the catalogue does not know.
constexpr std::uint32_t kCallInfoOfLaterRevisions = 0x014A;

class SccpCallListTest : public MainFrameTest {
protected:
    SccpCallListTest() {
        extensions_.Unload();
        extensions_.CollectProtocols(BinFolder() / "ProtocolExtensionDlls");
        CPortMap::RegisterExtensionPorts();
    }

    ~SccpCallListTest() override {
        CDecodeEngine::Instance().RemovePortProtocol(kSccpPort, TransportCode::Tcp);
        CDecodeEngine::Instance().RemovePortExtension(kSccpPort, TransportCode::Tcp);
        extensions_.Unload();
    }

    CProtocolExtensionManager& extensions_ = CProtocolExtensionManager::Instance();
};

// Only a Call Info starts an SCCP call, wherever it stands in its frame; every other message, and a Call
// Info of a revision that the catalogue does not know, is a row of the frame list and no call.
TEST_F(SccpCallListTest, EachCallInfoOfALoadedFileIsOneCall) {
    TcpConnection control({"10.0.0.1", 50000}, {"10.9.9.9", kSccpPort});
    const std::vector<std::uint8_t> unknownInfo = SccpBuilder(kCallInfoOfLaterRevisions, {1, 7, 2}).Build();
    const std::filesystem::path file = folder_ / "sccp.pcap";
    WritePcap(file, {
                        control.FromServer(PacketWriter()
                                               .Add(SccpCallState(SccpState::OffHook, 7).Build())
                                               .Add(SccpCallInfo("1001", "2002", 7).Build())
                                               .Get()),
                        control.FromServer(unknownInfo),
                        control.FromServer(SccpCallInfo("3003", "4004", 8).Build()),
                        control.FromServer(SccpCallState(SccpState::OnHook, 7).Build()),
                    });
    ASSERT_TRUE(frame_.Loader().ImportFileList({PathToQString(file)}));
    TickUntilDone();

    // Each frame's layer and each of its messages.
    ASSERT_EQ(RowCount(), 9);
    const CCallListModel& calls = frame_.MainView().CallList().Model();
    ASSERT_EQ(calls.rowCount(), 2);
    const struct {
        const char* number;
        const char* callId;
        const char* to;
        const char* from;
    } expected[] = {{"1", "7", "2002", "1001"}, {"2", "8", "4004", "3003"}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(calls.GetRowText(row, CCallListModel::CallNumber), expected[row].number);
        EXPECT_EQ(calls.GetRowText(row, CCallListModel::CallId), expected[row].callId);
        EXPECT_EQ(calls.GetRowText(row, CCallListModel::CallingTo), expected[row].to);
        EXPECT_EQ(calls.GetRowText(row, CCallListModel::CallingFrom), expected[row].from);
    }
    // The first call is the second message of its frame.
    const CCallListItem* first = calls.GetItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entry->GetKey().frameNumber, 0u);
    EXPECT_EQ(first->entry->GetKey().itemIndex, 1u);
}

}  // namespace
}  // namespace tamsor::test
