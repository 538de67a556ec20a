/*
 * Decodes a few hand-built frames and SCCP messages once and hands out references to the results.
 * Both lists sit in function-local statics that are filled on the first call and not changed
 * afterwards. SampleItems parses with whatever extension protocols are registered at that moment,
 * so AddSccpExtension has to run before its first call; adding the extension later leaves the list
 * as it was.
 */
#include "fuzz/support/sample_traffic.h"

#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/protocol_extension_manager.h"
#include "extensions/sccp/sccp_protocol_extension.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sccp_builder.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::fuzz {

using namespace test;

void AddSccpExtension() {
    CProtocolExtensionManager::Instance().AddExtension(sccp::CSccpProtocolExtension::Instance(), "Skinplug");
}

const std::vector<Handle<CLayer>>& SampleLayers() {
    static const std::vector<Handle<CLayer>> layers = [] {
        const Host caller("10.0.0.1", 5060);
        const Host callee("10.0.0.2", 5060);
        const SipDialog dialog;
        // The order counts: the two SDP bodies name ports 4000 and 4002 before the RTP frame runs
        // between them, and a single engine decodes all four.
        const std::vector<Packet> frames = {
            UdpFrame(caller, callee, dialog.Request("INVITE", AudioSdp(caller.WithPort(4000)))),
            UdpFrame(callee, caller, dialog.Response("200 OK", "INVITE", AudioSdp(callee.WithPort(4002)))),
            UdpFrame(caller.WithPort(4000), callee.WithPort(4002), RtpPacket()),
            TcpFrame(Host("10.1.3.143", 1720), Host("10.1.6.18", 11002), H225Setup()),
        };
        CDecodeEngine engine;
        std::vector<Handle<CLayer>> all;
        FrameTime time{1'000'000'000, 0};
        for (const Packet& frame : frames) {
            // Stepped before use, so the first frame is stamped 1,000,000,001 and each later one a
            // second after its predecessor.
            ++time.seconds;
            engine.DecodeFrame(std::make_unique<CEthFrame>(frame, time), all);
        }
        return all;
    }();
    return layers;
}

const std::vector<CDecodeNode*>& SampleItems() {
    // The messages point into their bytes.
    static const Packet payload = [] {
        Packet bytes;
        for (const SccpBuilder& message :
             {SccpCallState(SccpState::OffHook, 7), SccpCallInfo("1001", "2002", 7),
              SccpStartMedia(SccpAddress(10, 0, 0, 1), 4000, 4, 7), SccpCallState(SccpState::OnHook, 7)}) {
            const Packet built = message.Build();
            // The messages lie back to back, so one ParseMessages call gets all four.
            bytes.insert(bytes.end(), built.begin(), built.end());
        }
        return bytes;
    }();
    // Handed back when the process ends, so that nothing counts as leaked.
    struct Messages {
        Messages() {
            int bytesLeft = 0;
            for (const ExtensionProtocolEntry& entry : CProtocolExtensionManager::Instance().GetProtocols()) {
                entry.protocol->ParseMessages(payload, nodes, bytesLeft);
            }
        }
        ~Messages() { DeleteMessages(nodes); }

        std::vector<CDecodeNode*> nodes;
    };
    // Constructed after payload and therefore destroyed before it, so the bytes outlast the nodes
    // that point into them.
    static const Messages items;
    return items.nodes;
}

}  // namespace tamsor::fuzz
