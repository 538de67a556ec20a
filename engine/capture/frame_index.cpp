#include "engine/capture/frame_index.h"

#include <algorithm>

#include "engine/layers/media/media_packet.h"

namespace tamsor {
namespace {

constexpr std::uint32_t TypeBit(LayerTypeId type) {
    return 1U << static_cast<unsigned>(type);
}

// A 16-bit digest, never 0.
std::uint16_t MakeEndpointKey(const IpAddress& address, std::uint16_t port) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    ByteCursor octets(address.GetOctets());
    std::uint64_t hash = port;
    for (int word = 0; word < 4; ++word) {
        hash = (hash * kMultiplier) ^ octets.U32();
    }
    return std::max<std::uint16_t>(static_cast<std::uint16_t>(hash * kMultiplier >> 48), 1);
}

std::uint16_t MakeEndpointKey(const CLayer& layer) {
    const std::optional<MediaPacket> packet = GetMediaPacket(layer);
    return packet ? MakeEndpointKey(packet->endpoint.address, packet->endpoint.port) : 0;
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
    endpointKeys_[MakeEndpointKey(address, port)] = true;
}

std::size_t CFrameIndex::Add(const CLayer& layer) {
    const Tag tag{static_cast<std::uint8_t>(layer.GetTypeId()), !layer.GetChildren().empty(),
                  MakeEndpointKey(layer)};
    const std::uint32_t seconds = layer.GetTime().seconds;
    const std::lock_guard lock(mutex_);
    if (seconds_.empty() || seconds_.back().seconds != seconds) {
        seconds_.push_back({GetIndexedRange().end, seconds});
    }
    tags_.push_back(tag);
    return tags_.size();
}

void CFrameIndex::DropBefore(FrameNumber first) {
    const std::lock_guard lock(mutex_);
    const std::uint32_t count = Clip({first_, first}).Size();
    tags_.erase(tags_.begin(), tags_.begin() + count);
    first_ += count;
    while (seconds_.size() > 1 && seconds_[1].first <= first_) {
        seconds_.pop_front();
    }
}

void CFrameIndex::Clear() {
    const std::lock_guard lock(mutex_);
    first_ = 0;
    tags_ = {};
    seconds_ = {};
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

FrameNumber CFrameIndex::FindFirst(FrameRange range, const FrameSelection& selection) const {
    const std::lock_guard lock(mutex_);
    range = Clip(range);
    auto tag = tags_.begin() + (range.first - first_);
    for (FrameNumber number = range.first; number != range.end; ++number) {
        if (IsSelected(*tag++, selection)) {
            return number;
        }
    }
    return kNoFrame;
}

FrameNumber CFrameIndex::FindLast(FrameRange range, const FrameSelection& selection) const {
    const std::lock_guard lock(mutex_);
    range = Clip(range);
    auto tag = tags_.begin() + (range.end - first_);
    for (FrameNumber end = range.end; end != range.first; --end) {
        if (IsSelected(*--tag, selection)) {
            return end - 1;
        }
    }
    return kNoFrame;
}

bool CFrameIndex::IsSelected(Tag tag, const FrameSelection& selection) {
    return (selection.types_ & TypeBit(LayerTypeId{tag.type})) != 0 ||
           (tag.hasItems && selection.withItems_) || selection.endpointKeys_[tag.endpointKey];
}

FrameRange CFrameIndex::GetIndexedRange() const {
    return {first_, first_ + static_cast<FrameNumber>(tags_.size())};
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
