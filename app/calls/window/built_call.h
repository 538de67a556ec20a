// One call, with the calls merged into it, condensed into what its window shows: an arrow for each
// signalling message, two for each RTP stream, and one for each run of digits or of one fax signal. It
// needs no widget, and does not change once it is built. Interface thread.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "app/settings/store/list_prefs.h"
#include "app/views/frame_list/frame_group.h"
#include "engine/calls/flow/call_stream.h"

namespace tamsor {

struct CallArrow {
    FrameItemKey key;
    FrameTime time;
    std::string label;
    // Addresses, or the names that stand for them.
    std::string source;
    std::string destination;
    // The leg id of the media stream that the arrow belongs to; 0 for signalling and fax.
    std::uint16_t streamKey = 0;
    // Only the two ends of a stream have a colour, and they are drawn thick.
    std::optional<StoredColor> color{};
    bool endsStream = false;
};

struct FaxSession {
    std::string title;
    std::string metrics;  // lines of a name, a colon and a value
};

class CBuiltCall {
public:
    using NameLookup = std::function<std::string(std::string_view address)>;

    CBuiltCall(FrameItemKey call, std::span<const FrameItemKey> mergedCalls, const CallListSettings& settings,
               NameLookup nameOf);

    // "Associated Call" when the call has none.
    std::string GetCallId() const;
    // The streams that hold RTP, in order of first appearance.
    const std::vector<CallStream>& GetStreams() const { return streams_; }
    // The RTP and RTCP packets of one stream.
    std::vector<FrameItemKey> GetStreamPackets(std::uint16_t streamKey) const;
    // "source (port)  =>  destination (port)"; empty when none of its packets is stored any more.
    std::string GetStreamTitle(const CallStream& stream) const;

    // In order of capture time.
    const std::vector<CallArrow>& GetArrows() const { return arrows_; }
    const FrameGroupList& GetGroups() const { return groups_; }
    const std::vector<FaxSession>& GetFaxSessions() const { return faxSessions_; }

private:
    // Null when the frame is no longer stored; valid until the next arrow is added.
    CallArrow* AddArrow(const CCallMessage& message);
    CFrameGroup& AddFrameGroup();
    std::string DescribeEnds(const CLayer& layer, std::string_view link) const;

    void AddSignalling();
    void AddStreamEnds(const CallStream& stream, const CallListSettings& settings);
    void AddTelephoneEvents(const CallStream& stream, const CallListSettings& settings);
    void AddFaxSessions();
    void GroupFaxPackets(const CCallFlow& session, std::uint8_t direction);

    NameLookup nameOf_;
    CCallFlow flow_;
    std::vector<CallStream> streams_;
    std::vector<CallArrow> arrows_;
    FrameGroupList groups_;
    std::vector<FaxSession> faxSessions_;
};

}  // namespace tamsor
