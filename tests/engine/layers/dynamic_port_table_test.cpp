#include "engine/layers/decoding/dynamic_port_table.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

constexpr std::uint32_t kStart = 1'000'000;
const IpAddress kFax = IpAddress::FromIpv4(0x0A000001);

std::optional<PortProtocolId> FindFax(const CDynamicPortTable& table, std::uint16_t port = 4000) {
    return table.FindDynamicPort(port, kFax, TransportCode::Udp);
}

// Seconds after the announcement at which the table is asked, whether the endpoint was used in between,
// whether it is still known, and the call search window in force.
struct IdleCase {
    std::uint32_t asked;
    std::optional<std::uint32_t> usedAt;
    bool known;
    std::uint32_t window = CDynamicPortTable::kIdleSeconds;
};

constexpr IdleCase kIdleCases[] = {
    {179, std::nullopt, true},
    {180, std::nullopt, false},
    {180, 1, true},
    {300, 150, true},
    {330, 150, false},
    {5000, 4900, false},  // asked at 4900 only after a step past 180 seconds idle
    {599, std::nullopt, true, 600},
    {600, std::nullopt, false, 600},
    {179, std::nullopt, true, 30},  // a narrower window keeps the least
    {180, std::nullopt, false, 30},
};

TEST(DynamicPortTable, ForgetsAnEndpointAWindowAfterItsLastAnnouncementOrUse) {
    for (const IdleCase& idle : kIdleCases) {
        CDynamicPortTable::SetCallWindow(idle.window);
        CDynamicPortTable table;
        table.Advance(kStart);
        table.AddDynamicPort(4000, kFax, PortProtocolId::T38, TransportCode::Udp, "call-1@example.com");
        if (idle.usedAt) {
            table.Advance(kStart + *idle.usedAt);
            FindFax(table);
        }
        table.Advance(kStart + idle.asked);
        EXPECT_EQ(FindFax(table).has_value(), idle.known)
            << "asked after " << idle.asked << " in " << idle.window;
        EXPECT_EQ(table.GetDynamicPortData(4000, kFax, TransportCode::Udp).has_value(), idle.known);
        EXPECT_EQ(table.GetSize(), idle.known ? 1U : 0U);
    }
    CDynamicPortTable::SetCallWindow(CDynamicPortTable::kIdleSeconds);
}

// Voice announced at the fax endpoint at the start, datagrams there every `every` seconds (0: none), and
// fax announced at `faxAt` by the same call, from the same address or, behind an address translator, from
// another.
struct SharedCase {
    std::uint32_t every;
    std::uint32_t faxAt;
    bool translated;
    bool shared;
};

constexpr SharedCase kSharedCases[] = {
    {0, 100, false, true},  {0, 400, false, false}, {0, 400, true, false},
    {60, 400, false, true}, {60, 400, true, true},  {150, 700, false, true},
};

TEST(DynamicPortTable, VoiceThatFlowsLongerThanTheWindowStillSharesTheFaxEndpoint) {
    const IpAddress translated = IpAddress::FromIpv4(0xC0A80001);
    for (const SharedCase& shared : kSharedCases) {
        CDynamicPortTable table;
        table.Advance(kStart);
        table.NoteRtpEndpoint(4000, shared.translated ? translated : kFax, "call-1@example.com");
        for (std::uint32_t at = shared.every; shared.every != 0 && at < shared.faxAt; at += shared.every) {
            table.Advance(kStart + at);
            EXPECT_FALSE(FindFax(table));
        }
        table.Advance(kStart + shared.faxAt);
        table.AddDynamicPort(4000, kFax, PortProtocolId::T38, TransportCode::Udp, "call-1@example.com");
        EXPECT_EQ(table.IsSharedWithRtp(4000, kFax, TransportCode::Udp), shared.shared)
            << "datagrams every " << shared.every << " s, fax at " << shared.faxAt << " s";
    }
}

// Where voice was announced and where the fax then comes, for its own call or another: the same endpoint
// of either family, the same call behind an address translator, or nothing that ties the two.
struct LaterNoteCase {
    const char* voice;
    std::uint16_t voicePort;
    const char* fax;
    bool isSameCall;
    bool shared;
};

constexpr LaterNoteCase kLaterNoteCases[] = {
    {"10.0.0.1", 4000, "10.0.0.1", false, true},     {"2001:db8::7", 4000, "2001:db8::7", false, true},
    {"192.168.0.1", 4000, "10.0.0.1", true, true},   {"192.168.0.1", 4002, "10.0.0.1", true, false},
    {"192.168.0.1", 4000, "10.0.0.1", false, false}, {"2001:db8::7", 4000, "2001:db8::8", false, false},
};

TEST(DynamicPortTable, VoiceNotedByALayerAndToldLaterSharesAsIfToldAtOnce) {
    // A decode thread's layer keeps its notes, and the worker tells its own table when it takes the layer.
    const std::string frame = "INVITE ... Call-ID: call-1@example.com ...";
    const std::string_view callId = std::string_view(frame).substr(frame.find("call-1"), 18);
    for (const LaterNoteCase& later : kLaterNoteCases) {
        const IpAddress voice = *IpAddress::Parse(later.voice);
        const IpAddress fax = *IpAddress::Parse(later.fax);
        CDynamicPortTable layerTable;
        CRtpNotes notes;
        layerTable.JournalRtpNotes(&notes, AsBytes(frame));
        layerTable.NoteRtpEndpoint(later.voicePort, voice, callId);
        layerTable.JournalRtpNotes(nullptr);
        ASSERT_TRUE(notes.IsComplete() && !notes.IsEmpty()) << later.voice;
        EXPECT_TRUE(layerTable.IsEmpty()) << later.voice;

        CDynamicPortTable table;
        table.Advance(kStart);
        notes.ForEach(AsBytes(frame), [&](const RtpNote& note) { table.NoteRtp(note); });
        table.AddDynamicPort(4000, fax, PortProtocolId::T38, TransportCode::Udp,
                             later.isSameCall ? callId : "call-2@example.com");
        EXPECT_EQ(table.IsSharedWithRtp(4000, fax, TransportCode::Udp), later.shared)
            << later.voice << " port " << later.voicePort << ", fax at " << later.fax << " of the "
            << (later.isSameCall ? "same" : "other") << " call";
    }
}

TEST(DynamicPortTable, VoiceOfCallsIdleForTheWindowIsForgottenAndTheOtherCallsKeepTheirs) {
    // Behind an address translator, so that only the call tells that voice shares the fax port.
    const IpAddress translated = IpAddress::FromIpv4(0xC0A80001);
    constexpr std::uint16_t kCalls = 200;
    const auto callId = [](std::uint16_t call) { return "call-" + std::to_string(call) + "@example.com"; };
    const auto port = [](std::uint16_t call) { return static_cast<std::uint16_t>(5000 + 2 * call); };
    CDynamicPortTable table;
    // The even calls announce voice at the start, the odd ones 100 seconds later.
    for (const std::uint32_t at : {0, 100}) {
        table.Advance(kStart + at);
        for (std::uint16_t call = at == 0 ? 0 : 1; call < kCalls; call += 2) {
            table.NoteRtpEndpoint(port(call), translated, callId(call));
        }
    }
    table.Advance(kStart + 200);
    for (std::uint16_t call = 0; call < kCalls; ++call) {
        table.AddDynamicPort(port(call), kFax, PortProtocolId::T38, TransportCode::Udp, callId(call));
        EXPECT_EQ(table.IsSharedWithRtp(port(call), kFax, TransportCode::Udp), call % 2 == 1) << call;
        // The neighbouring call announced its voice at another port.
        const IpAddress other = IpAddress::FromIpv4(0x0A000002);
        table.AddDynamicPort(port(call), other, PortProtocolId::T38, TransportCode::Udp, callId(call ^ 1));
        EXPECT_FALSE(table.IsSharedWithRtp(port(call), other, TransportCode::Udp)) << call;
    }
}

TEST(DynamicPortTable, AnEarlierFrameForgetsNothingAndAnAnnouncementAgainKeepsItsProtocol) {
    CDynamicPortTable table;
    table.Advance(kStart + 100);
    table.AddDynamicPort(4000, kFax, PortProtocolId::T38, TransportCode::Udp, "first");
    table.Advance(kStart);
    table.Advance(kStart + 279);
    table.AddDynamicPort(4000, kFax, PortProtocolId::H245, TransportCode::Udp, std::nullopt);
    table.Advance(kStart + 458);
    EXPECT_EQ(FindFax(table), PortProtocolId::T38);
    EXPECT_EQ(table.GetDynamicPortData(4000, kFax, TransportCode::Udp), "first");
}

// An endpoint announced for every address answers where no endpoint of the asked address is known, on
// its own transport only, and is forgotten by its own last use.
TEST(DynamicPortTable, AnEndpointForEveryAddressAnswersWhereNoExactOneIs) {
    const IpAddress other = IpAddress::FromIpv4(0x0A000002);
    CDynamicPortTable table;
    table.Advance(kStart);
    table.AddDynamicPort(6000, CDynamicPortTable::kAnyAddress, PortProtocolId::T38, TransportCode::Udp,
                         std::nullopt);
    table.AddDynamicPort(7000, kFax, PortProtocolId::H245, TransportCode::Udp, std::nullopt);
    table.AddDynamicPort(7000, CDynamicPortTable::kAnyAddress, PortProtocolId::T38, TransportCode::Udp,
                         std::nullopt);
    EXPECT_EQ(table.FindDynamicPort(6000, other, TransportCode::Udp), PortProtocolId::T38);
    EXPECT_EQ(table.FindDynamicPort(6000, other, TransportCode::Tcp), std::nullopt);
    EXPECT_EQ(table.FindDynamicPort(7000, kFax, TransportCode::Udp), PortProtocolId::H245);
    EXPECT_EQ(table.FindDynamicPort(7000, other, TransportCode::Udp), PortProtocolId::T38);

    // Only the exact endpoint is used again, so the one for every address goes first.
    table.Advance(kStart + 100);
    EXPECT_EQ(FindFax(table, 7000), PortProtocolId::H245);
    table.Advance(kStart + CDynamicPortTable::kIdleSeconds);
    EXPECT_EQ(table.FindDynamicPort(7000, other, TransportCode::Udp), std::nullopt);
    EXPECT_EQ(table.FindDynamicPort(6000, other, TransportCode::Udp), std::nullopt);
    EXPECT_EQ(FindFax(table, 7000), PortProtocolId::H245);

    // Cleared, a port that held one for every address knows only what is announced afresh.
    table.AddDynamicPort(6000, CDynamicPortTable::kAnyAddress, PortProtocolId::T38, TransportCode::Udp,
                         std::nullopt);
    table.ClearDynamicPorts();
    table.Advance(kStart);
    table.AddDynamicPort(6000, kFax, PortProtocolId::H245, TransportCode::Udp, std::nullopt);
    EXPECT_EQ(table.FindDynamicPort(6000, other, TransportCode::Udp), std::nullopt);
    EXPECT_EQ(FindFax(table, 6000), PortProtocolId::H245);
}

TEST(DynamicPortTable, HoldsABoundedNumberAndTheLeastRecentlyUsedMakesRoom) {
    CDynamicPortTable table;
    table.Advance(kStart);
    for (std::size_t i = 0; i < CDynamicPortTable::kMaxEndpoints; ++i) {
        table.AddDynamicPort(static_cast<std::uint16_t>(i), kFax, PortProtocolId::T38, TransportCode::Udp,
                             std::nullopt);
    }
    ASSERT_TRUE(FindFax(table, 0));
    table.AddDynamicPort(1, CDynamicPortTable::kAnyAddress, PortProtocolId::T38, TransportCode::Tcp,
                         std::nullopt);
    EXPECT_EQ(table.GetSize(), CDynamicPortTable::kMaxEndpoints);
    EXPECT_TRUE(FindFax(table, 0));
    EXPECT_FALSE(FindFax(table, 1));
    EXPECT_TRUE(FindFax(table, 2));
    EXPECT_EQ(table.FindDynamicPort(1, kFax, TransportCode::Tcp), PortProtocolId::T38);

    table.ClearDynamicPorts();
    EXPECT_EQ(table.GetSize(), 0U);
    EXPECT_FALSE(FindFax(table, 0));
}

TEST(DynamicPortTable, FullVoiceNotesForgetTheIdleOnesToMakeRoomAndKeepThoseAskedAbout) {
    // Every call announces voice at an endpoint and a port of its own, so that each note takes a place
    // in both tables; the even ports below 60000 are the ordinary calls', the odd ones above the few
    // followed by name.
    constexpr std::size_t kMax = CDynamicPortTable::kMaxEndpoints;
    const auto callId = [](std::size_t call) { return "call-" + std::to_string(call) + "@example.com"; };
    const auto address = [](std::size_t call) { return IpAddress::FromIpv4(0x0B000000 + call); };
    const auto port = [](std::size_t call) { return static_cast<std::uint16_t>(2 + 2 * (call % 29000)); };
    constexpr std::size_t kAsked = 1;
    constexpr std::uint16_t kAskedPort = 61001;
    constexpr std::size_t kLast = kMax - 1;
    constexpr std::uint16_t kLastPort = 61003;
    constexpr std::size_t kLate = kMax;
    constexpr std::uint16_t kLatePort = 61005;
    const auto portOf = [&](std::size_t call) {
        return call == kAsked  ? kAskedPort
               : call == kLast ? kLastPort
               : call == kLate ? kLatePort
                               : port(call);
    };
    const auto note = [&](CDynamicPortTable& table, std::size_t call) {
        table.NoteRtpEndpoint(portOf(call), address(call), callId(call));
    };
    CDynamicPortTable table;
    table.Advance(kStart);
    table.Advance(kStart + 100);
    for (std::size_t call = 0; call < kLast; ++call) {
        note(table, call);
    }
    // Nothing is idle yet where the window's own sweep passes.
    table.Advance(kStart + 180);
    table.Advance(kStart + 250);
    EXPECT_FALSE(table.FindDynamicPort(kAskedPort, address(kAsked), TransportCode::Udp));
    table.Advance(kStart + 300);
    // This one fills both tables; the next finds them full, and room is made by forgetting the voice
    // idle for the window, the asked port's excepted.
    note(table, kLast);
    table.Advance(kStart + 301);
    note(table, kLate);
    table.Advance(kStart + 302);
    const auto shared = [&](std::size_t call) {
        table.AddDynamicPort(portOf(call), address(call), PortProtocolId::T38, TransportCode::Udp,
                             callId(call));
        return table.IsSharedWithRtp(portOf(call), address(call), TransportCode::Udp);
    };
    EXPECT_FALSE(shared(0));
    EXPECT_FALSE(shared(kLast - 1));
    EXPECT_TRUE(shared(kAsked));
    EXPECT_TRUE(shared(kLast));
    EXPECT_TRUE(shared(kLate));

    // Without the idle voice to forget, a full table keeps what it has and takes no more.
    CDynamicPortTable recent;
    recent.Advance(kStart);
    for (std::size_t call = 0; call <= kLast; ++call) {
        note(recent, call);
    }
    recent.Advance(kStart + 1);
    note(recent, kLate);
    const auto sharedRecent = [&](std::size_t call) {
        recent.AddDynamicPort(portOf(call), address(call), PortProtocolId::T38, TransportCode::Udp,
                              callId(call));
        return recent.IsSharedWithRtp(portOf(call), address(call), TransportCode::Udp);
    };
    EXPECT_TRUE(sharedRecent(0));
    EXPECT_TRUE(sharedRecent(kLast));
    EXPECT_FALSE(sharedRecent(kLate));
}

}  // namespace
}  // namespace tamsor
