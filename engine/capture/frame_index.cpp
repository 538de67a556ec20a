#include "engine/capture/frame_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

constexpr std::uint32_t TypeBit(LayerTypeId type) {
    return 1U << static_cast<unsigned>(type);
}

// The word of four octets from `at`, the first one highest.
std::uint32_t ReadWord(const IpAddress::Octets& octets, std::size_t at) {
    std::uint32_t word = 0;
    std::memcpy(&word, octets.data() + at, sizeof word);
    return std::endian::native == std::endian::little ? __builtin_bswap32(word) : word;
}

// A 16-bit digest, never 0.
std::uint16_t MakeEndpointKey(const IpAddress& address, std::uint16_t port) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    // Every media packet is keyed twice on the store stage, so the four words are read whole, without a
    // checked cursor and without a loop: the array always holds all four.
    const IpAddress::Octets& octets = address.GetOctets();
    std::uint64_t hash = port;
    hash = (hash * kMultiplier) ^ ReadWord(octets, 0);
    hash = (hash * kMultiplier) ^ ReadWord(octets, 4);
    hash = (hash * kMultiplier) ^ ReadWord(octets, 8);
    hash = (hash * kMultiplier) ^ ReadWord(octets, 12);
    return std::max<std::uint16_t>(static_cast<std::uint16_t>(hash * kMultiplier >> 48), 1);
}

void PrefetchEnd(const std::vector<FrameNumber>* numbers) {
    if (numbers != nullptr) {
        __builtin_prefetch(numbers->data() + numbers->size(), 1);
    }
}

// Where the numbers of `other` that exceed the last one held begin, when every number before them is
// held too; -1 when some is not. Both are ascending and `held` is not empty.
std::ptrdiff_t FindBeyondHeld(std::span<const FrameNumber> held, std::span<const FrameNumber> other) {
    const FrameNumber last = held.back();
    const FrameNumber* next = held.data();
    std::size_t at = 0;
    for (; at != other.size() && other[at] <= last; ++at) {
        // Stops at `last` at the latest.
        while (*next < other[at]) {
            ++next;
        }
        if (*next != other[at]) {
            return -1;
        }
    }
    return static_cast<std::ptrdiff_t>(at);
}

void ForgetNumbersBefore(std::vector<FrameNumber>& numbers, FrameNumber first) {
    numbers.erase(numbers.begin(), std::ranges::lower_bound(numbers, first));
}

}  // namespace

FrameSelection::FrameSelection(std::initializer_list<LayerTypeId> types) {
    for (const LayerTypeId type : types) {
        types_ |= TypeBit(type);
    }
}

FrameSelection FrameSelection::AllButMedia() {
    FrameSelection selection{LayerTypeId::Rtp, LayerTypeId::Rtcp};
    selection.types_ = ~selection.types_;
    return selection;
}

void FrameSelection::AddMediaEndpoint(const IpAddress& address, std::uint16_t port) {
    const std::uint16_t key = MakeEndpointKey(address, port);
    if (!endpointKeys_[key]) {
        endpointKeys_[key] = true;
        keyList_.push_back(key);
    }
}

void FrameSelection::AddMediaSource(const IpAddress& address, std::uint16_t port) {
    const std::uint16_t key = MakeEndpointKey(address, port);
    if (std::ranges::find(sourceKeys_, key) == sourceKeys_.end()) {
        sourceKeys_.push_back(key);
    }
}

CFrameIndex::Entry CFrameIndex::MakeEntry(const CLayer& layer) {
    const LayerTypeId type = layer.GetTypeId();
    Entry entry{static_cast<std::uint8_t>(type), !layer.GetChildren().empty(), 0, 0, layer.GetTime().seconds};
    // The two endpoints of GetMediaPacket, read from the packet's own ends: the whole media packet, with
    // its endpoints' lists of formats, is not worth making for two keys. RTCP stands for the RTP endpoint
    // of its port pair at both ends.
    if (type == LayerTypeId::Rtp || type == LayerTypeId::Rtcp) {
        const PacketEndpoints& ends = type == LayerTypeId::Rtp
                                          ? static_cast<const CRtpLayer&>(layer).GetEndpoints()
                                          : static_cast<const CRtcpLayer&>(layer).GetEndpoints();
        const std::uint16_t pair = type == LayerTypeId::Rtcp ? 1 : 0;
        entry.endpointKey =
            MakeEndpointKey(ends.destination, static_cast<std::uint16_t>(ends.destinationPort - pair));
        entry.sourceKey = MakeEndpointKey(ends.source, static_cast<std::uint16_t>(ends.sourcePort - pair));
    }
    return entry;
}

std::size_t CFrameIndex::Add(const CLayer& layer) {
    const Entry entry = MakeEntry(layer);
    const std::lock_guard lock(mutex_);
    AddLocked(entry);
    return end_ - first_;
}

std::size_t CFrameIndex::Add(std::span<const LayerHandle> layers) {
    constexpr std::size_t kEntriesAtOnce = 64;
    std::array<Entry, kEntriesAtOnce> entries;
    std::size_t indexed = 0;
    do {
        const std::size_t count = std::min(layers.size(), kEntriesAtOnce);
        // Each frame is read first here, on another core than the one that made it.
        for (std::size_t i = 0; i < count; ++i) {
            __builtin_prefetch(&layers[i]->GetFrame());
        }
        for (std::size_t i = 0; i < count; ++i) {
            entries[i] = MakeEntry(*layers[i]);
        }
        const std::lock_guard lock(mutex_);
        // The lists of a few thousand streams are written in no order, each end a cache miss: asked for
        // all at once, they come in together instead of one after another.
        for (std::size_t i = 0; i < count; ++i) {
            if (entries[i].endpointKey != 0) {
                PrefetchEnd(byEndpoint_.Find(entries[i].endpointKey));
                PrefetchEnd(bySource_.Find(entries[i].sourceKey));
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            AddLocked(entries[i]);
        }
        indexed = end_ - first_;
        layers = layers.subspan(count);
    } while (!layers.empty());
    return indexed;
}

void CFrameIndex::AddLocked(const Entry& entry) {
    if (seconds_.empty() || seconds_.back().seconds != entry.seconds) {
        seconds_.push_back({end_, entry.seconds});
    }
    byType_[entry.type % byType_.size()].push_back(end_);
    if (entry.hasItems) {
        withItems_.push_back(end_);
    }
    if (entry.endpointKey != 0) {
        byEndpoint_.Get(entry.endpointKey).push_back(end_);
        bySource_.Get(entry.sourceKey).push_back(end_);
    }
    ++end_;
}

CFrameIndex::Numbers& CFrameIndex::CEndpointLists::Get(std::uint16_t key) {
    if (places_.empty()) {
        places_.resize(std::size_t{1} << 16);
    }
    std::uint16_t& place = places_[key];
    if (place == 0) {
        lists_.emplace_back();
        place = static_cast<std::uint16_t>(lists_.size());
    }
    return lists_[place - 1];
}

const CFrameIndex::Numbers* CFrameIndex::CEndpointLists::Find(std::uint16_t key) const {
    const std::uint16_t place = places_.empty() ? 0 : places_[key];
    return place == 0 ? nullptr : &lists_[place - 1];
}

void CFrameIndex::DropBefore(FrameNumber first) {
    const std::lock_guard lock(mutex_);
    const std::uint32_t count = Clip({first_, first}).Size();
    first_ += count;
    droppedSinceForgotten_ += count;
    while (seconds_.size() > 1 && seconds_[1].first <= first_) {
        seconds_.pop_front();
    }
    // Searches pass over the numbers of dropped frames, so they may wait until there are as many as kept.
    if (droppedSinceForgotten_ > std::max<FrameNumber>(end_ - first_, kSlack)) {
        ForgetDropped();
    }
}

void CFrameIndex::CEndpointLists::ForgetBefore(FrameNumber first) {
    for (Numbers& numbers : lists_) {
        ForgetNumbersBefore(numbers, first);
        // An endpoint whose media has all gone gives its room back; a call that sends there again
        // makes the list anew.
        if (numbers.empty()) {
            numbers = {};
        }
    }
}

void CFrameIndex::ForgetDropped() {
    for (Numbers& numbers : byType_) {
        ForgetNumbersBefore(numbers, first_);
    }
    ForgetNumbersBefore(withItems_, first_);
    byEndpoint_.ForgetBefore(first_);
    bySource_.ForgetBefore(first_);
    droppedSinceForgotten_ = 0;
}

void CFrameIndex::Clear() {
    const std::lock_guard lock(mutex_);
    first_ = 0;
    end_ = 0;
    byType_ = {};
    withItems_ = {};
    byEndpoint_ = {};
    bySource_ = {};
    seconds_ = {};
    droppedSinceForgotten_ = 0;
}

FrameRange CFrameIndex::GetRunBefore(FrameNumber end, const SecondsTest& test) const {
    const std::lock_guard lock(mutex_);
    FrameRange run{end, end};
    if (!GetIndexedRange().Contains(end - 1)) {
        return run;
    }
    for (auto second = std::make_reverse_iterator(std::next(FindSecond(end - 1)));
         second != seconds_.rend() && test(second->seconds); ++second) {
        run.first = std::max(second->first, first_);
    }
    return run;
}

FrameRange CFrameIndex::GetRunFrom(FrameNumber first, const SecondsTest& test) const {
    const std::lock_guard lock(mutex_);
    if (!GetIndexedRange().Contains(first)) {
        return {first, first};
    }
    const auto failed = std::find_if(FindSecond(first), seconds_.end(),
                                     [&](const Second& second) { return !test(second.seconds); });
    return {first, failed == seconds_.end() ? GetIndexedRange().end : std::max(failed->first, first)};
}

template <class Visit>
void CFrameIndex::ForEachList(const FrameSelection& selection, Visit visit) const {
    for (std::uint32_t types = selection.types_; types != 0; types &= types - 1) {
        visit(byType_[std::countr_zero(types)]);
    }
    if (selection.withItems_) {
        visit(withItems_);
    }
    // Every key is visited, so that a list keeps its place in the order while it is not made yet.
    static const Numbers kNone;
    for (const std::uint16_t key : selection.keyList_) {
        const Numbers* numbers = byEndpoint_.Find(key);
        visit(numbers != nullptr ? *numbers : kNone);
    }
    for (const std::uint16_t key : selection.sourceKeys_) {
        const Numbers* numbers = bySource_.Find(key);
        visit(numbers != nullptr ? *numbers : kNone);
    }
}

FrameNumber CFrameIndex::FindFirst(FrameRange range, const FrameSelection& selection) const {
    const std::lock_guard lock(mutex_);
    range = Clip(range);
    FrameNumber found = range.end;
    ForEachList(selection, [&](const Numbers& numbers) {
        const auto next = std::ranges::lower_bound(numbers, range.first);
        if (next != numbers.end() && *next < found) {
            found = *next;
        }
    });
    return found != range.end ? found : kNoFrame;
}

void CFrameIndex::FindFirst(FrameRange range, const FrameSelection& selection, std::size_t limit,
                            std::vector<FrameNumber>& numbers) const {
    const std::size_t base = numbers.size();
    const std::lock_guard lock(mutex_);
    range = Clip(range);
    // Each list gives at most `limit` numbers, so the first `limit` of them all are among those given.
    // A list's numbers are in order already: each is joined to those of the lists before in one pass that
    // drops the numbers both hold (a stream's packets are in the lists of both its ends) and stops at the
    // limit.
    // The lists of a stream's two ends mostly hold the same numbers: a list whose numbers in the range
    // are those of one visited before adds nothing, which a comparison of memory tells at a fraction of
    // the cost of a pass that joins.
    std::size_t visited = 0;
    ForEachList(selection, [&](const Numbers& list) {
        const auto from = std::ranges::lower_bound(list, range.first);
        const auto to =
            std::lower_bound(from, from + std::min<std::ptrdiff_t>(list.end() - from, limit), range.end);
        const std::size_t held = numbers.size() - base;
        if (from == to) {
            return;
        }
        const std::span<const FrameNumber> given(&*from, static_cast<std::size_t>(to - from));
        if (std::ranges::any_of(std::span(visited_).first(visited), [&](std::span<const FrameNumber> before) {
                return before.size() == given.size() &&
                       std::equal(before.data(), before.data() + before.size(), given.data());
            })) {
            return;
        }
        if (visited == visited_.size()) {
            visited_.emplace_back();
        }
        visited_[visited++] = given;
        if (held == 0 || numbers.back() < *from) {
            numbers.insert(numbers.end(), from, from + std::min<std::ptrdiff_t>(to - from, limit - held));
            return;
        }
        // The list of a stream's one end, joined after that of its other end, holds nothing new up to the
        // last number held: a pass that only reads tells so, and only what lies beyond is added.
        if (const auto beyond =
                FindBeyondHeld({numbers.data() + base, held}, {&*from, static_cast<std::size_t>(to - from)});
            beyond != -1) {
            const auto rest = from + beyond;
            numbers.insert(numbers.end(), rest, rest + std::min<std::ptrdiff_t>(to - rest, limit - held));
            return;
        }
        // Grown only for a larger batch than any before, so that the pass writes without a check of room.
        const std::size_t most = std::min(limit, held + static_cast<std::size_t>(to - from));
        if (joined_.size() < most) {
            joined_.resize(most);
        }
        FrameNumber* out = joined_.data();
        FrameNumber* const full = out + most;
        const FrameNumber* next = numbers.data() + base;
        const FrameNumber* const nextEnd = numbers.data() + numbers.size();
        const FrameNumber* other = &*from;
        const FrameNumber* const otherEnd = other + (to - from);
        while (out != full && next != nextEnd && other != otherEnd) {
            // A step takes the next number of one list or of both, so this many steps use up neither list
            // and fill no more than there is room for: the steps between need no check.
            for (std::ptrdiff_t steps = std::min({full - out, nextEnd - next, otherEnd - other}); steps != 0;
                 --steps) {
                const FrameNumber mine = *next;
                const FrameNumber theirs = *other;
                *out++ = std::min(mine, theirs);
                next += mine <= theirs ? 1 : 0;
                other += theirs <= mine ? 1 : 0;
            }
        }
        for (const auto& [begin, end] : {std::pair(next, nextEnd), std::pair(other, otherEnd)}) {
            out = std::copy(begin, begin + std::min(end - begin, full - out), out);
        }
        numbers.resize(base);
        numbers.insert(numbers.end(), joined_.data(), out);
    });
}

FrameNumber CFrameIndex::FindLast(FrameRange range, const FrameSelection& selection) const {
    const std::lock_guard lock(mutex_);
    range = Clip(range);
    FrameNumber found = kNoFrame;
    ForEachList(selection, [&](const Numbers& numbers) {
        const auto after = std::ranges::lower_bound(numbers, range.end);
        if (after != numbers.begin() && *std::prev(after) >= range.first &&
            (found == kNoFrame || *std::prev(after) > found)) {
            found = *std::prev(after);
        }
    });
    return found;
}

FrameRange CFrameIndex::GetIndexedRange() const {
    return {first_, end_};
}

FrameRange CFrameIndex::Clip(FrameRange range) const {
    const FrameRange indexed = GetIndexedRange();
    const FrameNumber first = std::clamp(range.first, indexed.first, indexed.end);
    return {first, std::clamp(range.end, first, indexed.end)};
}

std::deque<CFrameIndex::Second>::const_iterator CFrameIndex::FindSecond(FrameNumber number) const {
    return std::prev(std::ranges::upper_bound(seconds_, number, {}, &Second::first));
}

}  // namespace tamsor
