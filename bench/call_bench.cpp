// Times what a user waits for when a call is opened: the call flow and the statistics of its streams,
// against loading the capture that holds it. Prints the ratio.  Usage: call_bench CAPTURE

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <vector>

#include "bench/open_call.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/media_settings.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first message of each SIP call, as the call list shows them; in a capture without SIP calls, every
// row of a call, an extension's items among them.
std::vector<LegKey> FindCallStarts(const CFrameDatabase& database) {
    std::vector<LegKey> starts;
    FrameWalk walk(database.GetStore().GetKeptRange(), FrameSelection{LayerTypeId::Sip});
    while (const std::optional<StoredFrame> frame = walk.Next()) {
        if (frame->layer->StartsCall()) {
            starts.push_back({frame->number});
        }
    }
    // A single SIP start is enough to skip the second walk, so other kinds of call in the same
    // capture are then not counted.
    if (!starts.empty()) {
        return starts;
    }
    FrameWalk rows(database.GetStore().GetKeptRange(), FrameSelection::AllButMedia());
    while (const std::optional<StoredFrame> frame = rows.Next()) {
        frame->layer->Visit([&](const CDecodeNode& row) {
            if (row.HasCallInfo()) {
                // A frame may hold several such rows; the item index tells them apart.
                starts.push_back({frame->number, row.GetItemIndex()});
            }
            // Goes on after a hit, so that later rows of the same frame are found too.
            return VisitResult::Continue;
        });
    }
    return starts;
}

// The cost of one opening or, as the result of Median, two separate medians that may come from
// different openings.
struct Opened {
    double seconds;
    std::uint64_t fetches;
};

template <class Open>
Opened Time(Open open) {
    // The counter is a running total, so the difference around the call is what the call fetched.
    // It is read before the clock starts and, as braces evaluate from left to right, again after
    // the clock has been stopped.
    const std::uint64_t fetched = StoredFrame::CountFetches();
    const Clock::time_point start = Clock::now();
    open();
    return {SecondsSince(start), StoredFrame::CountFetches() - fetched};
}

// Takes a copy because it sorts twice, once by each value. The list must not be empty. With an
// even count the upper of the two middle values is taken: of four, the third smallest.
Opened Median(std::vector<Opened> opened) {
    std::ranges::sort(opened, {}, &Opened::seconds);
    const double seconds = opened[opened.size() / 2].seconds;
    std::ranges::sort(opened, {}, &Opened::fetches);
    return {seconds, opened[opened.size() / 2].fetches};
}

void PrintMedian(const char* what, const std::vector<Opened>& opened) {
    // Median needs at least one entry. When no sampled call has RTP, the line for opening from a
    // packet is simply not printed.
    if (opened.empty()) {
        return;
    }
    const Opened median = Median(opened);
    std::printf("%-44s %8.3f ms  %llu frames fetched (median)\n", what, median.seconds * 1e3,
                static_cast<unsigned long long>(median.fetches));
}

// The first RTP packet of the call, for opening it from its stream.
std::optional<FrameNumber> FindFirstMedia(LegKey start) {
    CallLegCounter::RestartIfHigh();
    CCallFlow flow;
    // Builds the whole flow just to find the packet. TimeKinds calls this outside Time, so the
    // search is not part of the measured opening.
    flow.Build(start.frameNumber, kDefaultCallSearchWindow, start.itemIndex);
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        if (message->kind == CallMessageKind::Rtp) {
            return message->frameNumber;
        }
    }
    return std::nullopt;
}

// Every call ties the call to the same number before and after it: a search that finds nothing.
void SetNumberRule() {
    MergeRuleSide from{.protocolText = "SIP", .eventText = "To"};
    MergeRuleSide to{.protocolText = "SIP", .eventText = "To"};
    from.ResolveNames();
    to.ResolveNames();
    // Emptied first, so that the rule added next is the only one in force.
    CMergeRuleSet::Instance() = {};
    CMergeRuleSet::Instance().AddRule(
        {.source = from, .matchType = MergeMatchType::Substring, .destination = to});
}

// Opens a sample of the calls in three ways: from their start, from their first RTP packet, and from
// their start with a merge rule in force.
void TimeKinds(const std::vector<LegKey>& starts) {
    constexpr std::size_t kSample = 200;
    // Opens every step-th call: 1000 calls give a step of 5 and 200 openings, 500 give a step of 2
    // and 250. The minimum of 1 matters below 200 calls, where the division gives 0 and the loops
    // would never advance.
    const std::size_t step = std::max<std::size_t>(1, starts.size() / kSample);
    std::vector<Opened> plain;
    std::vector<Opened> fromStream;
    std::vector<Opened> merged;
    for (std::size_t index = 0; index < starts.size(); index += step) {
        plain.push_back(Time([&] { bench::OpenCall(starts[index].frameNumber, starts[index].itemIndex); }));
        if (const std::optional<FrameNumber> media = FindFirstMedia(starts[index])) {
            fromStream.push_back(Time([&] { bench::OpenCall(*media); }));
        }
    }
    // The rule set is shared by the whole program, so the openings without a rule have to be
    // finished before this point.
    SetNumberRule();
    MediaSettings::Instance() = {};
    // The same calls as in the first loop, so that the medians with and without the rule can be
    // compared.
    for (std::size_t index = 0; index < starts.size(); index += step) {
        merged.push_back(Time([&] { bench::OpenCall(starts[index].frameNumber, starts[index].itemIndex); }));
    }
    // Leaves no rule behind for calls opened later.
    CMergeRuleSet::Instance() = {};
    PrintMedian("one call from its start", plain);
    PrintMedian("one call from its first RTP packet", fromStream);
    PrintMedian("one call with a merge rule", merged);
}

int Run(const std::filesystem::path& path) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    constexpr std::uint32_t kDefault = CFrameDatabase::kDefaultLimit;
    database.CreateStore(kDefault, kDefault, kDefault);
    // Started before OpenImportFiles runs, so the load time includes opening the file.
    const Clock::time_point loadStart = Clock::now();
    if (database.LoadOpenedFiles(OpenImportFiles({&path, 1}), LoadMode::Append) != FileErrorCode::None) {
        std::cerr << "Cannot load " << path << ".\n";
        return 1;
    }
    const double load = SecondsSince(loadStart);

    // Finding the calls counts neither towards the load nor towards the calls.
    const std::vector<LegKey> starts = FindCallStarts(database);
    if (starts.empty()) {
        std::cerr << "The capture holds no call.\n";
        return 1;
    }
    std::vector<double> times;
    std::size_t packets = 0;
    for (const LegKey& start : starts) {
        const Clock::time_point callStart = Clock::now();
        // The results of OpenCall add up to the number of RTP packets printed at the end.
        packets += bench::OpenCall(start.frameNumber, start.itemIndex);
        times.push_back(SecondsSince(callStart));
    }
    const double all = std::accumulate(times.begin(), times.end(), 0.0);
    std::ranges::sort(times);
    // The list has an entry for each start, and there is at least one start here, so the middle
    // and the last entry exist.
    const double median = times[times.size() / 2];
    const double slowest = times.back();

    std::printf("%-44s %8.3f s\n", "load", load);
    // A load of 2 s and a median of 4 ms print as 1/500 of the load.
    std::printf("%-44s %8.3f ms  1/%.0f of the load\n", "one call and its streams, median", median * 1e3,
                load / median);
    std::printf("%-44s %8.3f ms  1/%.0f of the load\n", "one call and its streams, slowest", slowest * 1e3,
                load / slowest);
    std::printf("%-44s %8.3f s   %zu calls, %zu RTP packets\n", "every call and its streams", all,
                starts.size(), packets);
    // Comes after the figures above because it replaces the shared merge rules and media settings.
    TimeKinds(starts);
    database.Shutdown();
    return 0;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    // The exit code is 2 for a wrong call, 1 when the capture cannot be loaded or holds no call,
    // and 0 otherwise.
    if (argc != 2) {
        std::cerr << "usage: call_bench CAPTURE\n";
        return 2;
    }
    // The extensions' protocols and ports are set up before Run loads the capture.
    tamsor::CProtocolExtensionManager::Instance().CollectProtocols();
    tamsor::CPortMap::RegisterExtensionPorts();
    return tamsor::Run(argv[1]);
}
