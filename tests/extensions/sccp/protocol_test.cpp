#include <dlfcn.h>

#include "tests/extensions/sccp/sccp_fixture.h"
#include "tests/support/test_environment.h"

namespace tamsor::sccp {
namespace {

using namespace std::string_literals;
using SccpProtocol = SccpTest;

TEST(Skinplug, ExportsOneProtocol) {
    void* library = dlopen((BinFolder() / "ProtocolExtensionDlls/Skinplug.so").c_str(), RTLD_NOW);
    ASSERT_TRUE(library) << dlerror();
    const auto version = reinterpret_cast<GetProtocolExtensionVersionFunction>(
        dlsym(library, kGetProtocolExtensionVersionSymbol));
    const auto extension = reinterpret_cast<GetDllInterfaceFunction>(dlsym(library, kGetDllInterfaceSymbol));
    ASSERT_TRUE(version && extension);
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(extension(), extension());
    ASSERT_EQ(extension()->GetProtocols().size(), 1U);

    const CExtensionProtocol& protocol = *extension()->GetProtocols().front();
    std::vector<std::string> ports;
    protocol.GetDefaultPorts(ports);
    EXPECT_EQ(protocol.GetName(), "SCCP");
    EXPECT_EQ(protocol.GetAttributes().size(), 41U);
    EXPECT_THAT(ports, testing::ElementsAre("1:2000"));
    dlclose(library);
}

TEST_F(SccpProtocol, InvalidParametersAreReportedAndReadAsTheirDefault) {
    const struct {
        SccpParameters::Index parameter;
        const char* value;
        const char* message;
    } cases[] = {
        {SccpParameters::kVersion, "2", "Value [2] of SCCP VERSION is not one of the specified values."},
        {SccpParameters::kMaximumMessageLength, "100",
         "Value [100] of SCCP MAXIMUM MESSAGE LENGTH is less than minimum acceptable value of 280."},
        {SccpParameters::kSoftBoundaryTime, "4294967297",
         "Value [4294967297] of SOFT BOUNDARY TIME is more than maximum acceptable value of 1000000."},
    };
    std::string message;
    EXPECT_FALSE(protocol_.ValidateParameters(message));
    for (const auto& each : cases) {
        Set(each.parameter, each.value);
        EXPECT_EQ(protocol_.ValidateParameters(message), &protocol_.GetParameters()[each.parameter]);
        EXPECT_EQ(message, each.message);
    }
    EXPECT_EQ(protocol_.Settings().Version(), SccpVersion::V401);
    EXPECT_EQ(protocol_.Settings().MaximumMessageLength(), 5000U);
    EXPECT_EQ(protocol_.Settings().SoftBoundaryMilliseconds(), 5000);
}

// The host lists a choice's texts in reverse order and stores the index in its list, so the texts are
// published last first: each then stands at its own number.
TEST_F(SccpProtocol, ChoicesStandAtTheNumbersThatSelectThem) {
    using testing::ElementsAre;
    const std::span<CProtocolParameter> parameters = protocol_.GetParameters();
    EXPECT_THAT(parameters[SccpParameters::kAssociationMode].GetChoices(),
                ElementsAre("Call Leg Only", "Exact", "Liberal"));
    EXPECT_THAT(parameters[SccpParameters::kExactRtpAssociation].GetChoices(), ElementsAre("FALSE", "TRUE"));
    EXPECT_THAT(parameters[SccpParameters::kVersion].GetChoices(),
                ElementsAre("Version 4.0.1", "Version 3.0.3"));

    const struct {
        const char* value;
        AssociationMode mode;
        bool exactRtp;
        SccpVersion version;
    } cases[] = {
        {"0", AssociationMode::Liberal, false, SccpVersion::V303},
        {"1", AssociationMode::Exact, true, SccpVersion::V401},
    };
    for (const auto& each : cases) {
        for (const auto parameter : {SccpParameters::kAssociationMode, SccpParameters::kExactRtpAssociation,
                                     SccpParameters::kVersion}) {
            Set(parameter, each.value);
        }
        EXPECT_EQ(protocol_.Settings().Mode(), each.mode);
        EXPECT_EQ(protocol_.Settings().ExactRtpAssociation(), each.exactRtp);
        EXPECT_EQ(protocol_.Settings().Version(), each.version);
    }
}

TEST_F(SccpProtocol, SplitsAPayloadAndRejectsAllOfItForOneBadHeader) {
    const auto afterKeepAlive = [](std::vector<std::uint8_t> second, std::size_t size) {
        std::vector<std::uint8_t> payload = SccpBuilder(0).Build();
        payload.insert(payload.end(), second.begin(), second.begin() + size);
        return payload;
    };
    const std::vector<std::uint8_t> state = SccpCallState(SccpState::OffHook, 7).Build();
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        std::size_t messages;
        int bytesLeft;
    } cases[] = {
        {"whole", afterKeepAlive(state, 36), 2, 0},
        {"cut body", afterKeepAlive(state, 26), 2, -10},
        {"cut header", afterKeepAlive(state, 11), 0, 23},
        {"length 3", afterKeepAlive({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 12), 0, 24},
        {"top bit of the length", afterKeepAlive({0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, 12), 0, 24},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        int bytesLeft = 99;
        EXPECT_EQ(protocol_.ParseMessages(each.payload, parsed_, bytesLeft), each.messages > 0);
        EXPECT_EQ(parsed_.size(), each.messages);
        EXPECT_EQ(bytesLeft, each.bytesLeft);
        DeleteMessages(parsed_);
    }
}

// A payload that starts inside a message: the messages go on where the built bytes put the next header.
TEST_F(SccpProtocol, APayloadThatStartsInsideAMessageGoesOnAtTheNextMessage) {
    const auto joined = [](std::vector<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> payload;
        for (const std::vector<std::uint8_t>& part : parts) {
            payload.insert(payload.end(), part.begin(), part.end());
        }
        return payload;
    };
    const std::vector<std::uint8_t> info = SccpCallInfo("1001", "2002", 7).Build();
    const std::vector<std::uint8_t> state = SccpCallState(SccpState::OffHook, 7).Build();
    const std::vector<std::uint8_t> keepAlive = SccpBuilder(0).Build();
    // An id that only newer versions use, as those phones send their Call Info.
    const std::vector<std::uint8_t> newer = SccpBuilder(0x014A, {1, 2, 3}).HeaderVersion(20).Build();
    // The end of a name and the NULs that pad it: read as a header from the "b", a Keep Alive of 98 bytes.
    const std::vector<std::uint8_t> padded = {'o', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> tail(info.end() - 30, info.end());
    // From the state on, a ringing Call State reads as the header of a message 12 bytes long, whose next
    // header fails.
    const std::vector<std::uint8_t> ringing = SccpCallState(SccpState::RingIn, 7).Build();
    const std::vector<std::uint8_t> fromState(ringing.begin() + 12, ringing.end());
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        std::size_t firstStart;
        std::size_t messages;
        int bytesLeft;
    } cases[] = {
        {"two messages", joined({tail, state, keepAlive}), 30, 2, 0},
        {"the last one cut", joined({tail, keepAlive, {state.begin(), state.end() - 10}}), 30, 2, -10},
        {"a name's padding", joined({padded, state}), padded.size(), 1, 0},
        {"an id of a newer version", joined({tail, newer}), 30, 1, 0},
        {"a torn start that passes the header check", joined({fromState, state, keepAlive}), 24, 2, 0},
        // tshark names the header versions 0, 10, 11 and 15 up, and no other below them.
        {"header version 16", joined({tail, SccpCallState(SccpState::OnHook, 7).HeaderVersion(16).Build()}),
         30, 1, 0},
        {"header version 5", joined({tail, SccpCallState(SccpState::OnHook, 7).HeaderVersion(5).Build()}), 0,
         0, 66},
        {"no message whole", joined({tail, {state.begin(), state.end() - 1}}), 0, 0, 65},
        {"no SCCP", joined({std::vector<std::uint8_t>(64, 'x')}), 0, 0, 64},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        int bytesLeft = 99;
        EXPECT_EQ(protocol_.ParseMessages(each.payload, parsed_, bytesLeft), each.messages > 0);
        ASSERT_EQ(parsed_.size(), each.messages);
        EXPECT_EQ(bytesLeft, each.bytesLeft);
        if (!parsed_.empty()) {
            EXPECT_EQ(parsed_.front()->GetData().data() - each.payload.data(), each.firstStart);
        }
        DeleteMessages(parsed_);
    }
}

TEST_F(SccpProtocol, KeysRebuildMessagesUnderTheVersionTheyWereDecodedWith) {
    const SccpBuilder ipPort(0x0002, {20000});
    const CSccpMessage& unknown = Parse(ipPort);
    Set(SccpParameters::kVersion, "0");
    const CSccpMessage& known = Parse(ipPort);
    Set(SccpParameters::kVersion, "1");

    std::stringstream keys;
    protocol_.GetMessageKey(keys, unknown);
    protocol_.GetMessageKey(keys, known);
    EXPECT_EQ(keys.str(), "SCCP|4.0.1|65535\0SCCP|3.0.3|2\0"s);
    for (const CSccpMessage* original : {&unknown, &known}) {
        parsed_.push_back(protocol_.LoadMessage(keys, original->GetData()));
        EXPECT_EQ(Dump(*parsed_.back()), Dump(*original));
    }
    EXPECT_EQ(parsed_.back()->GetName(), "SCCP->Station IP Port");
}

TEST_F(SccpProtocol, AttributesAreStoredByIdentity) {
    std::stringstream stream;
    protocol_.SaveAttribute(stream, Attribute("Station Register Token Reject"));
    protocol_.SaveAttribute(stream, Attribute("Station Media Remote Port"));
    protocol_.SaveAttribute(stream, *CSccpProtocol().GetAttributes().front());
    EXPECT_EQ(stream.str(), "\x18\0\0\0\x2B\0\0\0"s);

    stream << "\x0F\0\0\0"s;
    EXPECT_EQ(protocol_.LoadAttribute(stream), &Attribute("Station Register Token Reject"));
    EXPECT_EQ(protocol_.LoadAttribute(stream), &Attribute("Station Media Remote Port"));
    EXPECT_FALSE(protocol_.LoadAttribute(stream));
}

TEST_F(SccpProtocol, CountsMessagesAndDeviceTypes) {
    for (const std::uint32_t deviceType : {7, 7, 30, 9999}) {
        protocol_.CountMessage(&Parse(SccpBuilder(0x0001).Fill(28).Words({deviceType}).Fill(20)));
    }
    protocol_.CountMessage(&Parse(SccpBuilder(0x009F, {1})));
    protocol_.CountMessage(nullptr);
    std::ostringstream out;
    protocol_.PrintStatistics(out);
    EXPECT_EQ(out.str(),
              "Number of Messages,5\nNumber of Alarm Messages,0\nNumber of Reset Messages,1\n"
              "Number of Register Messages,4\nNumber of UnRegister Messages,0\n"
              "DeviceType : 30 Count 1\nDeviceType : 7 Count 2\n");

    protocol_.ResetStatistics();
    out.str("");
    protocol_.PrintStatistics(out);
    EXPECT_THAT(out.str(), testing::EndsWith("Register Messages,0\nNumber of UnRegister Messages,0\n"));
}

TEST_F(SccpProtocol, DictionaryReadsEveryFormOfEntry) {
    const TempFolder folder;
    WriteFile(folder / "phrases.xml", R"(<?xml version="1.0"?>
        <phrases>
          <!-- <phrase i="100" t="commented out"/> -->
          <phrase i="101" t="Hold &amp;lt; i=9 />"/>
          <phrase i=102 t=bare value></phrase>
          <phrase><i>103</i><t lang="en">As children</t></phrase>
          <phrase i="101" t="second"/>
          <phrase i="104"/>
          <phrase i="105" t=")" + std::string(300, 'x') +
                                          R"("/>
        </phrases>)");
    protocol_.LoadDictionary(folder / "phrases.xml");

    const std::string expected[] = {"100", "Hold &lt; i=9 />",   "bare", "As children",
                                    "104", std::string(255, 'x')};
    for (std::uint8_t index = 0; index < std::size(expected); ++index) {
        const CSccpMessage& text = Parse(SccpBuilder(0x0099).Fill(1, 0x80).Fill(1, index).Fill(30));
        EXPECT_THAT(Dump(text), testing::HasSubstr("Text = " + expected[index] + "\n"));
    }
}

TEST_F(SccpProtocol, DictionaryFarLargerThanAnyIsIgnored) {
    const TempFolder folder;
    const std::string entry = R"(<phrases><phrase i="100" t="Hold"/>)";
    for (const auto& [padding, phrase] : {std::pair(1000, "Hold"), std::pair(1 << 20, "100")}) {
        WriteFile(folder / "phrases.xml", entry + std::string(padding, ' ') + "</phrases>");
        protocol_.LoadDictionary(folder / "phrases.xml");
        const CSccpMessage& text = Parse(SccpBuilder(0x0099).Fill(1, 0x80).Fill(31));
        EXPECT_THAT(Dump(text), testing::HasSubstr("Text = "s + phrase + "\n"));
    }
}

}  // namespace
}  // namespace tamsor::sccp
