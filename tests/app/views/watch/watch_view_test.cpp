/*
 * Checks the watch list, which shows chosen fields of the current frame and colours a value that
 * differs from the one shown before. A small capture is written to a temporary folder and imported
 * into the shared frame database, and the views then show its frames by index. The fields carry
 * numeric labels, so a row can be recognised after others are removed.
 */
#include "app/views/watch/watch_view.h"

#include <gtest/gtest.h>

#include "engine/capture/frame_database.h"
#include "engine/layers/filter/tsq_event.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

constexpr std::uint16_t kRoot = kLayerItemIndex;

// A layer in which every field occurs twice.
class TwiceLayer : public CLayer {
public:
    // The second comparison runs only if the first returns false, so GetValue can join both texts
    // only if its event takes in a text without reporting a match.
    bool Match(const CTsqEvent& event) const override {
        return event.CompareText("first") || event.CompareText("second");
    }
};

WatchField Field(FilterCriterionId id) {
    return {"SIP", std::to_string(static_cast<int>(id)), id};
}

TEST(WatchField, JoinsEveryOccurrence) {
    const LayerHandle layer = MakeHandle<TwiceLayer>();
    EXPECT_EQ(Field(FilterCriterionId::SipFrom).GetValue({layer, layer.Get()}), "first, second");
}

TEST(WatchView, ColoursTheValuesThatChanged) {
    const test::TempFolder folder;
    const std::filesystem::path path = folder / "calls.pcap";
    test::SipDialog first;
    test::SipDialog second;
    second.callId = "call-2@example.com";
    const test::Host alice{"10.0.0.1", 5060};
    const test::Host bob{"10.0.0.2", 5060};
    // Frames 0 and 1 share a Call-ID, frame 2 has another, and frame 3 carries no SIP at all.
    test::WritePcap(path, {test::UdpFrame(alice, bob, first.Request("INVITE")),
                           test::UdpFrame(bob, alice, first.Response("200 OK")),
                           test::UdpFrame(alice, bob, second.Request("INVITE")),
                           test::UdpFrame(alice, bob.WithPort(40000), "not signalling")});
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(1000, 1000, 1000);
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);

    CWatchView view;
    view.ShowFrame(0, kRoot);
    // The watches are added after the frame is shown, so they must fill in from it at once; the
    // repeated field gets a row of its own.
    view.AddWatches({Field(FilterCriterionId::SipCallId), Field(FilterCriterionId::SipCallId)});
    const auto value = [&view](int row) {
        return view.model()->index(row, 1).data().toString().toStdString();
    };
    const auto changed = [&view](int row) {
        return view.model()->index(row, 1).data(Qt::ForegroundRole).isValid();
    };
    EXPECT_EQ(value(0), "call-1@example.com");
    EXPECT_EQ(value(1), "call-1@example.com");

    view.ShowFrame(1, kRoot);
    EXPECT_FALSE(changed(0));
    view.ShowFrame(2, kRoot);
    EXPECT_EQ(value(0), "call-2@example.com");
    EXPECT_TRUE(changed(0));
    view.ShowFrame(3, kRoot);
    EXPECT_EQ(value(1), "");
    EXPECT_TRUE(changed(1));

    // The colours go with their rows.
    CWatchView other;
    const auto otherChanged = [&other](int row) {
        return other.model()->index(row, 1).data(Qt::ForegroundRole).isValid();
    };
    // Between frames 0 and 2 the Call-ID in rows 0 and 2 changes, while the From field in rows 1
    // and 3 does not.
    other.AddWatches({Field(FilterCriterionId::SipCallId), Field(FilterCriterionId::SipFrom),
                      Field(FilterCriterionId::SipCallId), Field(FilterCriterionId::SipFrom)});
    other.ShowFrame(0, kRoot);
    other.ShowFrame(2, kRoot);
    EXPECT_FALSE(otherChanged(1));
    other.selectRow(1);
    other.selectionModel()->select(other.model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    other.RemoveSelectedWatches();
    ASSERT_EQ(other.GetItemCount(), 2);
    // Old rows 0 and 2 are left, both coloured; colours kept by index would give the new row 1 the
    // plain state of the removed one.
    EXPECT_TRUE(otherChanged(0));
    EXPECT_TRUE(otherChanged(1));
    // This was row 2, a Call-ID watch, whose criterion number 16 forms the label.
    EXPECT_EQ(other.model()->index(1, 0).data().toString().toStdString(), "SIP/16");
}

}  // namespace
}  // namespace tamsor
