// A capture written frame by frame, loaded, and carried into a frame list, a ladder and a call list as the
// main window's refresh would carry it.
#pragma once

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/calls/flow/frame_walk.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {

// Whatever an earlier test saved, each starts from the defaults.
struct DefaultPreferences : CTsqPreferenceManager {
    DefaultPreferences() { SetDefaultsAll(); }
};

class CallWindowFixture : public CallFlowFixture {
protected:
    CallWindowFixture() {
        ladder_.SetFrameList(&frameList_);
        calls_.SetFrameList(&frameList_);
    }

    FrameNumber Sip(const std::string& text, bool fromAlice = true) {
        const Host alice = alice_.WithPort(5060);
        const Host bob = bob_.WithPort(5060);
        return Add(UdpFrame(fromAlice ? alice : bob, fromAlice ? bob : alice, text));
    }

    // A call with one stream from Bob to Alice of `packets` voice packets.
    void AddCall(const SipDialog& call, int packets) {
        Sip(call.Request("INVITE", AudioSdp(alice_)));
        Sip(call.Response("200 OK", "INVITE", AudioSdp(bob_)), false);
        Sip(call.Request("ACK"));
        AddVoice(bob_, alice_, packets);
    }

    void AddVoice(const Host& from, const Host& to, int packets, RtpHeader header = {.sequenceNumber = 100}) {
        for (int packet = 0; packet < packets; ++packet) {
            Add(UdpFrame(from, to, RtpPacket(header)));
            ++header.sequenceNumber;
            header.timestamp += 160;
        }
    }

    // Every item of every stored frame becomes a row, as the refresh makes them.
    void Pump() {
        const FrameRange frames = GetStoredFrames();
        for (FrameNumber number = frames.first; number != frames.end; ++number) {
            const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
            const double time = static_cast<double>(frame->layer->GetTime().ToMicroseconds()) / 1e6;
            frame->layer->Visit([&](const CDecodeNode& node) {
                const EntryHandle entry = frameList_.AddFrame(number, node, {time, 0, 0});
                ladder_.AddFrameEvent(entry, frame->layer, node);
                calls_.AddCall(entry, frame->layer, node);
                return VisitResult::Continue;
            });
        }
        frameList_.UpdateItemCount(static_cast<int>(frames.Size()));
        ladder_.ShowNewEvents();
        calls_.UpdateItemCount();
    }

    void LoadAndPump() {
        Load();
        Pump();
    }

    DefaultPreferences preferences_;
    CFrameView frameList_;
    CLadderView ladder_;
    CCallListView calls_;
    const Host alice_{"10.0.0.1", 4000};
    const Host bob_{"10.0.0.2", 5000};
    const SipDialog call_;
};

}  // namespace tamsor::test
