#include "engine/capture/frame_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

class TypedLayer : public CLayer {
public:
    TypedLayer(LayerTypeId type, std::uint32_t seconds) : type_(type) {
        SetFrame(std::make_unique<CFrame>(std::span<const std::uint8_t>(), FrameTime{seconds, 0}));
    }
    LayerTypeId GetTypeId() const override { return type_; }

private:
    LayerTypeId type_;
};

// A media packet as the index sees it: where it goes and where it comes from. RTCP goes to and comes
// from the odd port of its RTP endpoints' pairs.
struct MediaFrame {
    LayerTypeId type;
    MediaEndpoint to;
    MediaEndpoint from;
};

Handle<CLayer> MakeMediaLayer(const MediaFrame& media, std::uint32_t seconds) {
    const std::uint16_t rtcp = media.type == LayerTypeId::Rtcp ? 1 : 0;
    const PacketEndpoints ends{media.from.address, media.to.address,
                               static_cast<std::uint16_t>(media.from.port + rtcp),
                               static_cast<std::uint16_t>(media.to.port + rtcp)};
    Handle<CLayer> layer;
    if (media.type == LayerTypeId::Rtp) {
        layer = MakeHandle<CRtpLayer>(ends);
    } else if (media.type == LayerTypeId::Rtcp) {
        layer = MakeHandle<CRtcpLayer>(ends);
    } else {
        layer = MakeHandle<CUdpLayer>(ends);
    }
    layer->SetFrame(std::make_unique<CFrame>(std::span<const std::uint8_t>(), FrameTime{seconds, 0}));
    return layer;
}

// Time mostly stands or moves on, and now and then steps back.
TEST(FrameIndex, AnswersAsAWalkOverTheKeptFramesWould) {
    constexpr FrameNumber kFirst = 137;
    constexpr FrameNumber kEnd = 500;
    constexpr int kSteps[] = {0, 0, 0, 0, 0, 0, 1, 1, 2, -2};
    std::minstd_rand random;
    std::vector<std::uint32_t> seconds;
    std::vector<bool> isSip;
    CFrameIndex index;
    for (FrameNumber number = 0; number < kEnd; ++number) {
        seconds.push_back(number == 0 ? 1000 : seconds.back() + kSteps[random() % std::size(kSteps)]);
        isSip.push_back(random() % 9 == 0);
        index.Add(TypedLayer(isSip.back() ? LayerTypeId::Sip : LayerTypeId::Udp, seconds.back()));
    }
    index.DropBefore(kFirst);

    const FrameSelection sip{LayerTypeId::Sip};
    for (FrameNumber anchor = kFirst; anchor < kEnd; ++anchor) {
        const auto isBefore = [&](std::uint32_t time) { return seconds[anchor] - time < 4; };
        const auto isAfter = [&](std::uint32_t time) { return time - seconds[anchor] < 4; };
        FrameRange walked{anchor, anchor + 1};
        while (walked.first > kFirst && isBefore(seconds[walked.first - 1])) {
            --walked.first;
        }
        while (walked.end < kEnd && isAfter(seconds[walked.end])) {
            ++walked.end;
        }
        ASSERT_EQ(index.GetRunBefore(anchor, isBefore), (FrameRange{walked.first, anchor}));
        ASSERT_EQ(index.GetRunFrom(anchor + 1, isAfter), (FrameRange{anchor + 1, walked.end}));

        std::vector<FrameNumber> found;
        for (FrameNumber number = walked.first; number < walked.end; ++number) {
            if (isSip[number]) {
                found.push_back(number);
            }
        }
        ASSERT_EQ(index.FindFirst(walked, sip), found.empty() ? kNoFrame : found.front());
        ASSERT_EQ(index.FindLast(walked, sip), found.empty() ? kNoFrame : found.back());
        // The first few at once, as a walk that fetches ahead asks for them.
        const std::size_t limit = anchor % 4;
        std::vector<FrameNumber> first = {kNoFrame};
        index.FindFirst(walked, sip, limit, first);
        found.resize(std::min(found.size(), limit));
        found.insert(found.begin(), kNoFrame);
        ASSERT_EQ(first, found) << anchor;
    }
    EXPECT_EQ(index.FindLast({0, kFirst}, sip), kNoFrame);
}

// A sliding store drops frames all the time; searches of any selection still answer as a walk over the
// kept frames would, long after the first dropped ones were forgotten.
TEST(FrameIndex, FindsTheSelectedFramesWhileTheStoreSlides) {
    using enum LayerTypeId;
    // Media frames would need real packets, which the call tests give them.
    constexpr LayerTypeId kTypes[] = {Udp, Tcp, Sip, Mgcp};
    constexpr FrameNumber kKept = 1500;
    const struct {
        FrameSelection selection;
        std::vector<LayerTypeId> types;
    } kCases[] = {{{Sip}, {Sip}},
                  {{Sip, Mgcp}, {Sip, Mgcp}},
                  {FrameSelection::AllButMedia(), {Udp, Tcp, Sip, Mgcp}},
                  {{}, {}}};
    std::minstd_rand random;
    std::vector<LayerTypeId> types;
    CFrameIndex index;
    FrameNumber first = 0;
    for (FrameNumber end = 1; end <= 8000; ++end) {
        types.push_back(kTypes[random() % std::size(kTypes)]);
        index.Add(TypedLayer(types.back(), end / 50));
        if (end % 700 == 0) {
            first = end - std::min(end, kKept);
            index.DropBefore(first);
        } else if (end % 97 != 0) {
            continue;
        }
        for (const auto& [selection, wanted] : kCases) {
            const FrameRange range{static_cast<FrameNumber>(random() % end), end};
            std::vector<FrameNumber> found;
            for (FrameNumber number = std::max(range.first, first); number < range.end; ++number) {
                if (std::ranges::find(wanted, types[number]) != wanted.end()) {
                    found.push_back(number);
                }
            }
            ASSERT_EQ(index.FindFirst(range, selection), found.empty() ? kNoFrame : found.front()) << end;
            ASSERT_EQ(index.FindLast(range, selection), found.empty() ? kNoFrame : found.back()) << end;
            std::vector<FrameNumber> first;
            index.FindFirst(range, selection, 40, first);
            found.resize(std::min<std::size_t>(found.size(), 40));
            ASSERT_EQ(first, found) << end;
        }
    }
}

// A walk's searches find each selected frame in turn, one after the other, while frames come and the
// oldest are dropped and forgotten, and while the walk's selection grows.
TEST(FrameIndex, AWalkFindsEverySelectedFrameInTurnWhileTheOldestGo) {
    using enum LayerTypeId;
    constexpr LayerTypeId kTypes[] = {Udp, Tcp, Sip, Mgcp};
    constexpr std::size_t kKept = 200;
    std::minstd_rand random;
    std::vector<LayerTypeId> types;
    CFrameIndex index;
    FrameNumber first = 0;
    const auto add = [&] {
        types.push_back(kTypes[random() % std::size(kTypes)]);
        index.Add(TypedLayer(types.back(), static_cast<std::uint32_t>(types.size() / 50)));
        if (types.size() % 50 == 0) {
            first = static_cast<FrameNumber>(types.size() - std::min(types.size(), kKept));
            index.DropBefore(first);
        }
    };
    for (int frame = 0; frame < 300; ++frame) {
        add();
    }
    for (int walk = 0; walk < 8; ++walk) {
        FrameSelection selection{Sip, Mgcp};
        FrameNumber from = first + static_cast<FrameNumber>(random() % (types.size() - first));
        // Frames come faster than the walk takes them, so the oldest go while it still stands among them.
        for (int step = 0; step < 2000; ++step) {
            if (step == 5) {
                selection.AddFramesWithItems();  // None of these frames has items, but the lists change.
            }
            add();
            add();
            add();
            const FrameRange rest{from, static_cast<FrameNumber>(types.size())};
            FrameNumber wanted = std::max(rest.first, first);
            while (wanted < rest.end && types[wanted] != Sip && types[wanted] != Mgcp) {
                ++wanted;
            }
            std::vector<FrameNumber> ahead;
            index.FindFirst(rest, selection, 4, ahead);
            const FrameNumber found = ahead.empty() ? kNoFrame : ahead.front();
            ASSERT_EQ(found, wanted < rest.end ? wanted : kNoFrame) << "walk " << walk << ", step " << step;
            from = found == kNoFrame ? rest.end : found + 1;
        }
    }
}

// The media of an endpoint is found by where it goes and by where it comes from while the store slides:
// an endpoint whose packets have all been dropped and forgotten is found again once it sends anew, and
// one never met finds nothing, before the first media packet and after.
TEST(FrameIndex, FindsTheMediaOfEachEndpointWhileTheStoreSlides) {
    using enum LayerTypeId;
    const auto endpoint = [](std::uint32_t host, std::uint16_t port) {
        return MediaEndpoint{IpAddress::FromIpv4(0x0A000000 + host), port};
    };
    const MediaEndpoint kAlice = endpoint(1, 4000);
    const MediaEndpoint kBob = endpoint(2, 5000);
    const MediaEndpoint kCarol = endpoint(3, 4000);
    const MediaEndpoint kDave = endpoint(1, 6000);  // Alice's host, another port
    const MediaEndpoint kNobody = endpoint(9, 9000);
    // Carol and Dave talk only now and then, so their lists empty out between their calls.
    const auto talks = [](FrameNumber number) { return number / 1000 % 3 == 0; };
    const std::vector<MediaFrame> kTraffic = {
        {Rtp, kBob, kAlice},  {Rtp, kAlice, kBob}, {Rtcp, kBob, kAlice},
        {Rtcp, kAlice, kBob}, {Udp, kAlice, kBob},
    };
    const std::vector<MediaFrame> kQuiet = {
        {Rtp, kCarol, kDave}, {Rtp, kDave, kCarol}, {Rtcp, kCarol, kDave}};

    const struct {
        std::vector<MediaEndpoint> to;
        std::vector<MediaEndpoint> from;
    } kCases[] = {{{kAlice}, {}},
                  {{}, {kAlice}},
                  {{kCarol}, {kAlice}},
                  {{kDave, kBob}, {kCarol}},
                  // A call follows both ends each way: what one end sends is already listed where it goes.
                  {{kAlice, kBob}, {kAlice, kBob}},
                  // Part of what is sent is listed already, part is new.
                  {{kBob}, {kAlice, kDave}},
                  {{kNobody}, {kNobody}}};
    const auto isWanted = [](const MediaFrame& frame, const auto& wanted) {
        const auto has = [](const std::vector<MediaEndpoint>& list, const MediaEndpoint& place) {
            return std::ranges::any_of(list,
                                       [&](const MediaEndpoint& item) { return item.IsSamePlace(place); });
        };
        return frame.type != Udp && (has(wanted.to, frame.to) || has(wanted.from, frame.from));
    };

    constexpr FrameNumber kKept = 1200;
    std::minstd_rand random;
    std::vector<MediaFrame> frames;
    CFrameIndex index;
    FrameNumber first = 0;
    // Before any media packet, the endpoints' lists are not made yet.
    index.Add(TypedLayer(Sip, 0));
    frames.push_back({Sip, {}, {}});
    for (FrameNumber end = 2; end <= 9000; ++end) {
        const std::vector<MediaFrame>& pick = talks(end) && random() % 2 == 0 ? kQuiet : kTraffic;
        frames.push_back(pick[random() % pick.size()]);
        index.Add(*MakeMediaLayer(frames.back(), end / 50));
        if (end % 500 == 0) {
            first = end - std::min(end, kKept);
            index.DropBefore(first);
        } else if (end % 89 != 1 && end != 2) {
            continue;
        }
        for (const auto& wanted : kCases) {
            FrameSelection selection{};
            for (const MediaEndpoint& place : wanted.to) {
                selection.AddMediaEndpoint(place.address, place.port);
            }
            for (const MediaEndpoint& place : wanted.from) {
                selection.AddMediaSource(place.address, place.port);
            }
            const FrameRange range{static_cast<FrameNumber>(random() % end), end};
            std::vector<FrameNumber> found;
            for (FrameNumber number = std::max(range.first, first); number < range.end; ++number) {
                if (isWanted(frames[number], wanted)) {
                    found.push_back(number);
                }
            }
            ASSERT_EQ(index.FindFirst(range, selection), found.empty() ? kNoFrame : found.front()) << end;
            ASSERT_EQ(index.FindLast(range, selection), found.empty() ? kNoFrame : found.back()) << end;
            std::vector<FrameNumber> ahead;
            index.FindFirst(range, selection, 30, ahead);
            found.resize(std::min<std::size_t>(found.size(), 30));
            ASSERT_EQ(ahead, found) << end;
        }
    }
}

}  // namespace
}  // namespace tamsor
