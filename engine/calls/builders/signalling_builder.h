// The skeleton of the builders whose signalling announces media: one walk through the search window that
// shows each signalling message to the derived class and ties RTP and RTCP to the endpoints announced so
// far. Lives for one build, on the interface thread.
#pragma once

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/media_leg_map.h"

namespace tamsor {

class CSignallingBuilder {
public:
    struct Protocol {
        FrameSelection signallingFrames;
        FilterProtocolId mergeProtocol;
        CallMessageMode mode = CallMessageMode::Flow;
        bool carriesFax = false;    // T.38 messages that join the call get a direction and a leg.
        bool namesPayloads = true;  // RTP messages get the format that the call negotiated.
        // The signalling frames of these types that the walk visits are those of the call, looked up by
        // its identifier, and those that the builder ties to it (Tie) before the walk reaches them. A
        // builder with rules of its own ties everything that they compare, or keys nothing.
        std::vector<LayerTypeId> keyedFrames{};
    };

    CSignallingBuilder(const BuildRequest& request, const Protocol& protocol);
    virtual ~CSignallingBuilder() = default;

    void Walk();
    // Closes the call, when a message that joined has started it.
    void Close();

protected:
    // The frames that Walk visits; by default the media of the call and the keyed frames of the start's
    // call identifier (MakeCallWalk).
    virtual FrameWalk CreateWalk() const;
    // From now on the walk also visits the frames that carry the tie.
    void Tie(CallTie kind, std::string_view text) { walk_->Tie(kind, text); }
    // Whether the walk skipped the frames that carry neither the call's keys nor its ties.
    bool IsWalkKeyed() const { return walk_ && walk_->IsKeyed(); }
    const Protocol& GetProtocol() const { return protocol_; }
    // The ports of every endpoint that the walk followed.
    const std::vector<std::uint16_t>& GetFollowedPorts() const { return followedPorts_; }

    // By default the message joins when it is of the same call as the reference, and is rejected if not.
    virtual void OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message);

    // Adds a message that names the call. It may start the call, announces its media and becomes the
    // reference.
    void Join(const StoredFrame& frame, const Handle<CCallMessage>& message);
    // Adds a message that was tied to the call in another way, under the reference's call identifier.
    void Adopt(const Handle<CCallMessage>& message);
    // A message of another call takes the endpoints that it announces away from this one.
    void Reject(const CCallMessage& message) { mediaLegs_.RemoveMediaEndpoints(message); }
    void AnnounceMedia(const CCallMessage& message);

    const BuildRequest& GetRequest() const { return request_; }
    // The latest signalling message of the call; at first the start message.
    const CCallMessage& GetReference() const { return *reference_; }
    void SetReference(Handle<CCallMessage> message) { reference_ = std::move(message); }
    const std::optional<StoredFrame>& GetCallStart() const { return callStart_; }

private:
    // In the walk itself, for nearly every frame that it visits is a stream's packet.
    [[gnu::always_inline]] void OnRtp(FrameNumber number, const CRtpLayer& rtp);
    // An RTCP packet sent to an endpoint of the call, or from one where nobody announced its destination.
    void OnMedia(const StoredFrame& frame);
    // Adopt, within a run of media packets.
    [[gnu::always_inline]] void AdoptMedia(Handle<CCallMessage> message);
    // The call identifier that Adopt gives a media packet now.
    [[gnu::always_inline]] const CallIdText& GetAdoptedCallId();
    bool IsClaimedByDestination(const MediaEndpoint& destination);
    void MarkFax(const CLayer& layer, CCallMessage& message);

    const BuildRequest& request_;
    Protocol protocol_;
    std::optional<FrameWalk> walk_;  // made when Walk starts, since a builder may first resolve the start
    std::vector<std::uint16_t> followedPorts_;
    MediaLegMap mediaLegs_;
    Handle<CCallMessage> reference_;
    // The effective call identifier of the reference that Adopt gave last.
    CallIdText adoptedCallId_;
    // The reference that gave it, while no builder has run since; null otherwise.
    const CCallMessage* adoptedFor_ = nullptr;
    std::optional<StoredFrame> callStart_;
    // Whether the window announces each destination that the call's endpoints sent to; a call sends to few.
    std::vector<std::pair<MediaEndpoint, bool>> destinations_;

    std::uint16_t faxLegId_ = 0;
    std::optional<std::pair<std::string, std::string>> firstFaxDestination_;  // Address and port.
};

}  // namespace tamsor
