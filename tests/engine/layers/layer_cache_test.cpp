/*
 * Checks that a layer gives the same answers after leaving memory for the page cache as it did
 * before. Decoded packets are described as one long text each, and the layer read back from the
 * store must yield an equal text. A small fake protocol supplies items that are rebuilt from a
 * written key and counts how many are handed back. Further tests question one layer from several
 * threads, write and load the storable classes one by one, and compare the traffic counters that a
 * single packet raises.
 */
#include <gmock/gmock.h>

#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/layer.h"
#include "engine/layers/media/rtcp_layer.h"
#include "tests/support/engine/fake_extension.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;

const test::Host kAlice("10.0.0.1", 5060);
const test::Host kBob("10.0.0.2", 5060);
const test::Host kAliceMedia("10.0.0.1", 6000);
const test::Host kBobMedia("10.0.0.2", 6002);
constexpr std::uint16_t kItemPort = 7000;

// An FNV-1a hash whose unsigned product wraps at 32 bits. It stands in for long contents in the
// text below; an empty span gives the starting value.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        sum = (sum ^ byte) * 16777619u;
    }
    return sum;
}

// Everything a reader can ask a layer, as one text, so that a difference shows where it lies.
std::string Describe(const CLayer& layer) {
    std::ostringstream text;
    const CFrame& frame = layer.GetFrame();
    // typeid on a reference names the class of the actual object, so a layer that came back as
    // another class shows in the first word.
    text << typeid(layer).name() << " word " << layer.GetTypeWord() << " kind "
         << static_cast<int>(frame.GetKind()) << " link " << frame.GetLinkTypeName() << " source "
         << frame.GetSourceId() << " time " << frame.GetTime().ToMicroseconds() << " bytes "
         << frame.GetDataLength() << '/' << Checksum(frame.GetData()) << "\nsummary " << layer.GetName()
         << "\naddresses " << layer.GetSourceAddress() << ':' << layer.GetSourcePort() << " > "
         << layer.GetDestinationAddress() << ':' << layer.GetDestinationPort() << " transport "
         << static_cast<int>(layer.GetTransportType()) << " stream " << layer.IsStreamTransport()
         << " malformed " << layer.IsMalformed() << " trigger " << layer.HasTriggerMark() << "\ncall "
         << layer.HasCallInfo() << layer.StartsCall() << ' ' << layer.GetCallId() << " media "
         << layer.HasMediaChannels();
    // A mode in which the layer makes no message adds nothing, so a message lost on the way
    // through the cache shows as a shorter text.
    for (const auto mode : {CallMessageMode::Flow, CallMessageMode::Detailed}) {
        if (const Handle<CCallMessage> message = layer.CreateCallMessage(mode)) {
            text << "\nmessage " << static_cast<int>(message->kind) << ' ' << message->summary << " | "
                 << message->callId << " | " << message->transaction << " | " << message->callingParty
                 << " > " << message->calledParty << " start " << message->startsCall << " end "
                 << message->endsCall;
            for (const MediaEndpoint& endpoint : message->mediaEndpoints) {
                text << " endpoint " << endpoint.port << '/' << endpoint.formats.size();
            }
        }
    }
    // Presence as 0 or 1, values as the layer reports them.
    text << "\ncriteria ";
    for (const EventField& row : EventFieldTable()) {
        if (row.HasValue()) {
            // Match leaves the layer's value in the event, so GetValue is read after a match. The
            // brackets tell an empty value, "[]", from no match, "-".
            const CFieldValueEvent event(row.id, "", EventCompareKind::Text);
            text << (layer.Match(event) ? "[" + event.GetValue() + "]" : "-");
        } else {
            text << layer.Match(CTsqEvent(row.id));
        }
    }
    if (const CRtcpLayer* rtcp = AsRtcpLayer(layer)) {
        text << "\nrtcp " << rtcp->GetSenderSsrc() << ' ' << rtcp->IsSenderReport() << ' '
             << rtcp->GetNtpHigh() << '.' << rtcp->GetNtpLow() << ' ' << rtcp->GetRtpTimestamp();
        for (const RtcpReportBlock& block : rtcp->GetReportBlocks()) {
            text << " block " << block.ssrc << '/' << block.lastSenderReport << '/'
                 << block.delaySinceLastSenderReport;
        }
    }
    text << "\ndetails " << Checksum(AsBytes(layer.DecodeDetails()));
    text << "\nitems";
    for (const CDecodeNode* item : layer.GetItems()) {
        text << ' ' << item->GetName() << '@' << item->GetItemIndex() << (item->HasTriggerMark() ? "T" : "")
             << (item->IsMalformed() ? "M" : "");
    }
    return text.str();
}

// Items named by their first byte, rebuilt from their key alone.
class KeyedProtocol final : public test::FakeProtocol {
public:
    KeyedProtocol() : FakeProtocol("Keyed") {}

    // Cuts the data into pairs of bytes: "a1b2c3" gives the items a, b and c, and an odd byte at
    // the end is left out. The items are created with new and must come back through
    // DeleteMessage. False means that there was none.
    bool ParseMessages(std::span<const std::uint8_t> data, std::vector<CDecodeNode*>& messages,
                       int&) override {
        for (std::size_t offset = 0; offset + 2 <= data.size(); offset += 2) {
            messages.push_back(new Item(*this, data.subspan(offset, 2)));
        }
        return !messages.empty();
    }
    // Clears the caller's pointer while deleting the item. The count lets a test notice items that
    // were never handed back.
    bool DeleteMessage(CDecodeNode*& message) override {
        delete std::exchange(message, nullptr);
        ++deleted;
        return true;
    }
    void GetMessageKey(std::ostream& key, const CDecodeNode& message) const override {
        key << "item " << static_cast<const Item&>(message).name;
    }
    // Reads the two words that GetMessageKey wrote, such as "item a"; another first word gives
    // null. The name comes from the key, but if it were empty the constructor would fall back on
    // the first byte of the data.
    CDecodeNode* LoadMessage(std::istream& key, std::span<const std::uint8_t> data) override {
        std::string word, name;
        key >> word >> name;
        return word == "item" ? new Item(*this, data, name) : nullptr;
    }

    int deleted = 0;

private:
    struct Item final : test::FakeItem {
        Item(KeyedProtocol& protocol, std::span<const std::uint8_t> data, std::string given = {})
            : FakeItem(protocol, ""),
              name(given.empty() ? std::string(1, static_cast<char>(data[0])) : given) {
            SetData(data);
        }
        std::string_view GetName() const override { return name; }

        std::string name;
    };
};

class LayerCache : public testing::Test {
protected:
    // RTCP gets the port after that of RTP, 6001. The item port needs two settings: that an
    // extension parses it, and which one.
    LayerCache() {
        engine.SetPortProtocol(kAliceMedia.port, PortProtocolId::Rtp, TransportCode::Udp);
        engine.SetPortProtocol(kAliceMedia.port + 1, PortProtocolId::Rtcp, TransportCode::Udp);
        engine.SetPortProtocol(kItemPort, PortProtocolId::Extension, TransportCode::Udp);
        engine.SetPortExtension(kItemPort, &protocol, TransportCode::Udp);
    }

    // Returns the topmost layer, or null if the frame gave none. The source id and the time are
    // not zero, so that losing them in the cache would show.
    Handle<CLayer> Decode(const test::Packet& packet) {
        auto frame = std::make_unique<CEthFrame>(packet, FrameTime{1000, 250});
        frame->SetSourceId(3);
        std::vector<Handle<CLayer>> layers = engine.DecodeFrame(std::move(frame));
        return layers.empty() ? nullptr : layers.back();
    }

    // Declared before the engine, which is given its address, so that it is destroyed after the
    // engine.
    KeyedProtocol protocol;
    CDecodeEngine engine;
};

TEST_F(LayerCache, EveryStoredClassAnswersFromThePageAsItDidInMemory) {
    const std::string invite =
        test::SipDialog().Request("INVITE", test::AudioSdp(kAliceMedia, "0 96", {"96 telephone-event/8000"}));
    test::TcpConnection connection(kAlice.WithPort(40000), kBob);
    const std::uint8_t icmp[] = {8, 0, 0, 0, 0, 1, 0, 1};
    const std::uint8_t arp[28] = {0, 1, 8, 0, 6, 4, 0, 1};
    std::vector<Handle<CLayer>> layers = {
        Decode(test::EthernetFrame(0x0806, arp)),
        Decode(test::IpFrame(kAlice.address, kBob.address, 1, icmp)),
        Decode(test::UdpFrame(kAlice.WithPort(9), kBob.WithPort(9), "plain")),
        Decode(test::TcpFrame(kAlice.WithPort(9), kBob.WithPort(9), "plain")),
        Decode(test::UdpFrame(kAlice, kBob, invite)),
        Decode(connection.FromClient(invite)),
        Decode(
            test::UdpFrame(kBobMedia, kAliceMedia, test::RtpPacket({.payloadType = 0, .sequenceNumber = 7}))),
        Decode(test::UdpFrame(kBobMedia, kAliceMedia.WithPort(kAliceMedia.port + 1),
                              test::RtcpSenderReport(0x11223344, 0x1234567812345678, 160,
                                                     {{.ssrc = 1, .delay = 5}, {.ssrc = 2, .delay = 9}}))),
        Decode(test::UdpFrame(kAlice.WithPort(kItemPort), kBob.WithPort(kItemPort), "a1b2c3")),
    };
    ASSERT_THAT(layers,
                testing::Each(testing::Truly([](const Handle<CLayer>& layer) { return bool(layer); })));
    // Index 5 is the INVITE over TCP and index 4 the one over UDP. These marks are not in the
    // packet's bytes, so they return only if the page stores them.
    layers[5]->SetTriggerMark(true);
    layers[4]->SetMalformed(true);
    ASSERT_EQ(layers.back()->GetItems().size(), 3u);
    // Marks the items b and c in the same way. GetItems hands out const pointers, but the items
    // were not created const, so the cast may be written through.
    const_cast<CDecodeNode*>(layers.back()->GetItems()[1])->SetTriggerMark(true);
    const_cast<CDecodeNode*>(layers.back()->GetItems()[2])->SetMalformed(true);

    std::vector<std::string> inMemory;
    for (const Handle<CLayer>& layer : layers) {
        // Has to happen before the handles are moved into the store, since the list has no layers
        // to ask after that.
        inMemory.push_back(Describe(*layer));
    }
    CLayerStore store;
    store.Configure(100, 1, 1);
    for (Handle<CLayer>& layer : layers) {
        store.Add(std::move(layer));
    }
    store.Add(MakeHandle<CLayer>());  // pushes the last one out of memory
    // Without a cache folder nothing was written out, and the loop below would compare layers that
    // never left memory.
    ASSERT_FALSE(store.GetCacheFolder().empty());
    // Frame numbers start at 0 in the order of adding, so a number also serves as the index of its
    // text. The extra layer comes last and is not compared.
    for (FrameNumber number = 0; number < inMemory.size(); ++number) {
        const LayerHandle read = store.GetFrame(number);
        ASSERT_TRUE(read) << inMemory[number];
        EXPECT_EQ(Describe(*read), inMemory[number]);
    }
    // The items of the layers in memory and of those rebuilt from the page go back to their protocol.
    store.Clear();
    // Three items were parsed from the packet and three rebuilt from the page. The handle read in
    // the loop is gone by now, so Clear can release them.
    EXPECT_EQ(protocol.deleted, 6);
}

TEST_F(LayerCache, ReadersOnSeveralThreadsShareTheCachedAnswers) {
    const Handle<CLayer> invite = Decode(test::UdpFrame(kAlice, kBob, test::SipDialog().Request("INVITE")));
    ASSERT_TRUE(invite);
    std::vector<std::string> answers(4);
    {
        std::vector<std::jthread> readers;
        for (std::string& answer : answers) {
            readers.emplace_back([&invite, &answer] {
                // Each thread makes a handle of its own, so copying and releasing handles is tried
                // at the same time as the answers.
                const LayerHandle layer = invite;
                answer = layer->GetCallId() + (layer->StartsCall() ? " starts" : "");
            });
        }
    }
    EXPECT_THAT(answers, testing::Each(std::string("call-1@example.com starts")));
}

TEST(LayerFactory, EveryClassReturnsAsItselfAndNoneIsTakenForAnother) {
    const test::TempFolder folder;
    std::set<std::uint32_t> typeWords;
    for (const Handle<CLayer>& layer : CLayer::CreateEveryStoredClass()) {
        layer->SetFrame(std::make_unique<CEthFrame>(std::span<const std::uint8_t>()));
        // insert reports false if an earlier class already has this word, which would make the two
        // indistinguishable on a page.
        EXPECT_TRUE(typeWords.insert(layer->GetTypeWord()).second) << typeid(*layer).name();
        CSerialFile file;
        ASSERT_TRUE(file.Open(folder / "page", CSerialFile::Mode::Create));
        layer->Write(file);
        ASSERT_TRUE(file.Close());
        ASSERT_TRUE(file.Open(folder / "page", CSerialFile::Mode::Read));
        const Handle<CLayer> read = CLayer::Load(file);
        ASSERT_TRUE(read) << typeid(*layer).name();
        EXPECT_EQ(typeid(*read), typeid(*layer));
        // A class that reads less than it wrote would make the next record on a page start at the
        // wrong byte.
        EXPECT_EQ(file.GetBytesLeft(), 0u) << typeid(*layer).name() << " reads what it writes";
    }
    // Unused ids name no class, so a page that holds one ends there.
    for (const std::uint32_t unused : {8u, 9u, 10u, 19u}) {
        EXPECT_EQ(typeWords.count(unused), 0u);
    }
}

TEST_F(LayerCache, AnInviteOverTcpCountsItselfAndTheLayersBelow) {
    test::TcpConnection connection(kAlice.WithPort(40000), kBob);
    const test::Packet packet = connection.FromClient(test::SipDialog().Request("INVITE"));
    const Handle<CLayer> layer = Decode(packet);
    ASSERT_TRUE(layer);
    CTrafficStatistics statistics;
    layer->UpdateStatistics(statistics);

    std::vector<std::uint64_t> counted;
    for (std::size_t counter = 0; counter < kTrafficCounterCount; ++counter) {
        counted.push_back(statistics.Get(static_cast<TrafficCounter>(counter)));
    }
    std::vector<std::uint64_t> expected(kTrafficCounterCount, 0);
    // The numbers are positions in the counter enumeration. Counter 0 adds up bytes, and the five
    // listed below rise by one for this packet. Comparing whole lists also shows that no other
    // counter moved, 3 for example.
    expected[0] = packet.size();
    for (const int counter : {1, 2, 4, 5, 6}) {
        expected[counter] = 1;
    }
    EXPECT_EQ(counted, expected);
    // The number of counters and the name of one of them are fixed here, so an entry added to the
    // enumeration or a shifted name is noticed.
    EXPECT_EQ(kTrafficCounterCount, 69u);
    EXPECT_EQ(CTrafficStatistics::GetName(TrafficCounter::Ss7TupRlg), "SS7 TUP_RLG");
}

}  // namespace
}  // namespace tamsor
