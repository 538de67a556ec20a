/*
 * Feeds the statistics list from a fake extension and a fake frame source, then checks its rows
 * and selection across a refresh. Both fakes reach the view through process-wide singletons, so
 * the test unloads the extension manager first and closes the sources last. The view lists the
 * traffic counters, then one row for lost frames, then a row for each line of extension text.
 */
#include "app/views/statistics/stat_list_view.h"

#include <gtest/gtest.h>

#include "engine/capture/frame_database.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/engine/fake_extension.h"

namespace tamsor {
namespace {

// A protocol whose statistics are whatever the test says.
class CountingProtocol : public test::FakeProtocol {
public:
    CountingProtocol() : FakeProtocol("Stats") {}
    void PrintStatistics(std::ostream& out) const override { out << text; }

    std::string text;
};

class CountingExtension : public CProtocolExtension {
public:
    CountingExtension() { CProtocolExtensionManager::Instance().AddExtension(*this, "counting"); }
    // A destructor's body runs before the members go, so Unload happens while protocol and the
    // list pointing at it still exist.
    ~CountingExtension() override { CProtocolExtensionManager::Instance().Unload(); }
    const std::vector<CExtensionProtocol*>& GetProtocols() const override { return protocols_; }
    void SetApplicationParameters(const ApplicationParameters*) override {}

    CountingProtocol protocol;

private:
    std::vector<CExtensionProtocol*> protocols_{&protocol};
};

// A live source that has lost as many frames as the test says.
class LosingSource : public CFrameSource {
public:
    LosingSource() : CFrameSource(CFrameDatabase::Instance().GetQueue(), "losing") {}
    bool Start() override { return true; }
    void Stop() override {}
    std::uint64_t GetLostFrames() const override { return 1234; }
};

TEST(StatListView, ShowsTheCountersAndTheLostFramesThenTheExtensionLinesByName) {
    CProtocolExtensionManager::Instance().Unload();
    CFrameDatabase::Instance().AddSource(std::make_unique<LosingSource>());
    CountingExtension extension;
    extension.protocol.text = "Messages,12\nBytes,3400\n";
    CStatListView view;
    const auto text = [&view](int row, int column) {
        return view.model()->index(row, column).data().toString().toStdString();
    };
    const int lostRow = static_cast<int>(kTrafficCounterCount);
    const int counters = lostRow + 1;
    EXPECT_EQ(text(0, 0), CTrafficStatistics::GetName(static_cast<TrafficCounter>(0)));
    EXPECT_EQ(text(0, 1), std::to_string(CFrameDatabase::Instance().GetStatistics().Get(TrafficCounter{})));
    EXPECT_EQ(text(lostRow, 0), "Frames Lost");
    EXPECT_EQ(text(lostRow, 1), "1234");
    ASSERT_EQ(view.GetItemCount(), counters + 2);
    // Rows keep the order of the text, Messages before Bytes, and the final newline adds no empty
    // row.
    EXPECT_EQ(text(counters, 0), "Stats: Messages");
    EXPECT_EQ(text(counters + 1, 1), "3400");

    // A line without a comma, and lines that come and go, each keep to their own row.
    extension.protocol.text = "Devices\r\nMessages, 13\r\nPhones,2\r\n";
    // Selects Messages; after the refresh Devices takes that index, so the selection has to move
    // down by one to stay on Messages.
    view.selectRow(counters);
    view.RefreshStatistics();
    // Bytes is gone while Devices and Phones are new, so two extension rows become three.
    ASSERT_EQ(view.GetItemCount(), counters + 3);
    EXPECT_EQ(text(counters, 0), "Stats: Devices");
    EXPECT_EQ(text(counters, 1), "");
    EXPECT_EQ(text(counters + 1, 0), "Stats: Messages");
    // The blank after the comma and the carriage return are both stripped from the value.
    EXPECT_EQ(text(counters + 1, 1), "13");
    EXPECT_EQ(text(counters + 2, 0), "Stats: Phones");
    EXPECT_EQ(view.selectionModel()->selectedRows().front().row(), counters + 1);
    CFrameDatabase::Instance().CloseSources();
}

}  // namespace
}  // namespace tamsor
