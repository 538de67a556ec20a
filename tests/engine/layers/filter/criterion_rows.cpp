#include "tests/engine/layers/filter/criterion_rows.h"

#include <gmock/gmock.h>

#include <map>

#include "engine/base/serial_file.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/byte_cursor.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

constexpr std::uint32_t kPcapMagic = 0xA1B2C3D4;
constexpr std::uint32_t kPcapMagicSwapped = 0xD4C3B2A1;

// The layers of a classic pcap file of Ethernet frames, decoded in order.
std::vector<Handle<CLayer>> DecodeCapture(CDecodeEngine& engine, std::string_view name) {
    const std::string file = ReadFile(RealCapture(name));
    ByteCursor cursor(AsBytes(file));
    const std::uint32_t magic = cursor.U32();
    EXPECT_TRUE(magic == kPcapMagic || magic == kPcapMagicSwapped) << name;
    const auto word = [&cursor, magic] {
        const std::uint32_t value = cursor.U32();
        return magic == kPcapMagicSwapped ? __builtin_bswap32(value) : value;
    };
    cursor.Skip(20);
    std::vector<Handle<CLayer>> layers;
    while (cursor.Has(16)) {
        const std::uint32_t seconds = word();
        const std::uint32_t microseconds = word();
        const std::uint32_t length = word();
        word();
        engine.DecodeFrame(
            std::make_unique<CEthFrame>(cursor.TakeBytes(length), FrameTime{seconds, microseconds}), layers);
    }
    return layers;
}

// The layer as the frame store reads it back from its cache pages.
Handle<CLayer> ReadBack(const CLayer& layer) {
    const TempFolder folder;
    CSerialFile out;
    EXPECT_TRUE(out.Open(folder / "page", CSerialFile::Mode::Create));
    layer.Write(out);
    EXPECT_TRUE(out.Close());
    CSerialFile in;
    EXPECT_TRUE(in.Open(folder / "page", CSerialFile::Mode::Read));
    return CLayer::Load(in);
}

std::string Describe(const CriterionRow& row) {
    const EventField* field = FindEventField(row.id);
    return std::to_string(static_cast<int>(row.id)) + " " + (field ? std::string(field->name) : "?") + " = " +
           std::string(row.text);
}

}  // namespace

Wire Eth(Packet bytes) {
    return {std::move(bytes)};
}

Wire Span(Packet bytes, TdmLinkSubtype subtype) {
    return {std::move(bytes), subtype};
}

Scene Frames(std::vector<Wire> frames, std::vector<PortMapEntry> ports) {
    return {std::move(frames), std::move(ports)};
}

Scene FromCapture(std::string_view capture, std::string_view summaryPart) {
    return {{}, {}, capture, summaryPart};
}

Handle<CLayer> DecodeScene(const Scene& scene) {
    CDecodeEngine engine;
    for (const PortMapEntry& entry : scene.ports) {
        engine.SetPortProtocol(static_cast<std::uint16_t>(entry.port), entry.protocol, entry.transport);
    }
    if (!scene.capture.empty()) {
        if (RealCapture("").empty()) {
            return nullptr;
        }
        for (const Handle<CLayer>& layer : DecodeCapture(engine, scene.capture)) {
            if (layer->GetName().find(scene.summaryPart) != std::string_view::npos) {
                return layer;
            }
        }
        ADD_FAILURE() << "no " << scene.summaryPart << " in " << scene.capture;
        return nullptr;
    }
    std::vector<Handle<CLayer>> layers;
    std::uint32_t second = 100;
    for (const Wire& wire : scene.frames) {
        layers.clear();
        const FrameTime time{second++, 0};
        if (wire.span) {
            engine.DecodeFrame(std::make_unique<CTdmFrame>(wire.bytes, time, 0, *wire.span), layers);
        } else {
            engine.DecodeFrame(std::make_unique<CEthFrame>(wire.bytes, time), layers);
        }
    }
    return layers.empty() ? nullptr : layers.back();
}

void CheckRows(const std::vector<CriterionRow>& rows) {
    for (const CriterionRow& row : rows) {
        SCOPED_TRACE(Describe(row));
        const CTsqEvent event(row.id, row.text);
        if (const Handle<CLayer> layer = DecodeScene(row.matching)) {
            EXPECT_TRUE(event.Evaluate(*layer)) << "not on " << layer->GetName();
            const Handle<CLayer> stored = ReadBack(*layer);
            ASSERT_TRUE(stored);
            EXPECT_TRUE(event.Evaluate(*stored)) << "not on " << layer->GetName() << " from the cache";
        } else {
            EXPECT_FALSE(row.matching.capture.empty()) << "the frames give no layer";
        }
        if (row.other) {
            const Handle<CLayer> layer = DecodeScene(*row.other);
            ASSERT_TRUE(layer || !row.other->capture.empty()) << "the other frames give no layer";
            if (layer) {
                EXPECT_FALSE(event.Evaluate(*layer)) << "also on " << layer->GetName();
            }
        }
    }
}

namespace {

// A criterion that no row proves could be fed by nothing at all.
TEST(FilterCriteria, EveryCriterionOfTheFieldTableHasItsRow) {
    std::map<FilterCriterionId, int> rowsOf;
    for (const auto* rows :
         {&NetworkCriterionRows(), &SipCriterionRows(), &MegacoCriterionRows(), &MgcpCriterionRows(),
          &TdmCriterionRows(), &H323CriterionRows(), &MediaCriterionRows()}) {
        for (const CriterionRow& row : *rows) {
            ++rowsOf[row.id];
        }
    }
    const auto table = EventFieldTable();
    ASSERT_EQ(table.size(), 245u);
    for (const EventField& field : table) {
        EXPECT_GT(rowsOf[field.id], 0) << static_cast<int>(field.id) << " " << field.name;
    }
    for (const auto& [id, count] : rowsOf) {
        EXPECT_TRUE(FindEventField(id)) << static_cast<int>(id) << " is no criterion";
    }
}

}  // namespace
}  // namespace tamsor::test
