#include "libs/emodel/loss_pattern.h"

#include <algorithm>
#include <bit>

namespace tamsor::emodel {

void LossPattern::AddAnyPacket(std::uint16_t sequence, bool played) {
    // Sequence numbers wrap, so order is the sign of their 16-bit difference.
    int ahead = static_cast<std::int16_t>(sequence - highest_);
    if (windowLength_ == 0 || ahead > kMaxDropout || ahead <= -kWindowSize) {
        // The sender restarted its numbering; the jump is no loss.
        settled_ = GetTotals();
        window_ = {};
        windowLength_ = 0;
        ahead = 1;
    }
    if (ahead > 0) {
        Advance(ahead);
        highest_ = sequence;
        if (played) {
            MarkPlayed(0);
        }
    } else if (played && -ahead < windowLength_) {
        MarkPlayed(-ahead);
    }
}

void LossPattern::Advance(int steps) {
    for (int bit = windowLength_ - 1; bit >= 0 && bit + steps >= kWindowSize; --bit) {
        settled_.Add(IsPlayed(bit), 1);
    }
    if (steps > kWindowSize) {
        settled_.Add(false, steps - kWindowSize);
    }
    if (steps >= 2 * kWordBits) {
        window_ = {};
    } else if (steps >= kWordBits) {
        window_ = {0, window_[0] << (steps - kWordBits)};
    } else {
        window_ = {window_[0] << steps, window_[1] << steps | window_[0] >> (kWordBits - steps)};
    }
    windowLength_ = std::min(windowLength_ + steps, kWindowSize);
}

// Every bit is a packet, every clear one a loss, and every clear one whose older neighbour is set the start
// of a burst, as is the oldest when lost unless the settled packets ended in a burst: a word at a time.
void LossPattern::SettleBits(Totals& totals, int first, int end) const {
    const auto bitsBelow = [](int count) {
        return count >= kWordBits ? ~std::uint64_t{0} : count <= 0 ? 0 : (std::uint64_t{1} << count) - 1;
    };
    const auto bitsOfWord = [&](int word) {
        return bitsBelow(end - word * kWordBits) & ~bitsBelow(first - word * kWordBits);
    };
    const std::uint64_t lost[2] = {~window_[0] & bitsOfWord(0), ~window_[1] & bitsOfWord(1)};
    // Bit k of a start word is set where packet k was lost and the one before it, k + 1, was not.
    const std::uint64_t starts[2] = {lost[0] & ~(lost[0] >> 1 | lost[1] << (kWordBits - 1)),
                                     lost[1] & ~(lost[1] >> 1)};
    const auto isLost = [&](int bit) { return (lost[bit / kWordBits] >> (bit % kWordBits) & 1) != 0; };
    totals.packets += static_cast<std::uint64_t>(end - first);
    totals.lost += static_cast<std::uint64_t>(std::popcount(lost[0]) + std::popcount(lost[1]));
    totals.bursts += static_cast<std::uint64_t>(std::popcount(starts[0]) + std::popcount(starts[1]));
    // The oldest packet continues a burst that the settled ones ended in.
    if (isLost(end - 1) && totals.inBurst) {
        --totals.bursts;
    }
    totals.inBurst = isLost(first);
}

LossPattern::Totals LossPattern::GetTotals() const {
    Totals totals = settled_;
    if (windowLength_ > 0) {
        SettleBits(totals, 0, windowLength_);
    }
    return totals;
}

double LossPattern::GetLossPercent() const {
    const Totals totals = GetTotals();
    return totals.lost == 0 ? 0 : 100.0 * totals.lost / totals.packets;
}

double LossPattern::GetBurstRatio() const {
    const Totals totals = GetTotals();
    if (totals.lost == 0) {
        return 1;
    }
    // Under random loss with probability p, a burst is 1 / (1 - p) packets long on average.
    const double meanBurst = static_cast<double>(totals.lost) / totals.bursts;
    const double probability = static_cast<double>(totals.lost) / totals.packets;
    return std::clamp(meanBurst * (1 - probability), 1.0, 2.0);
}

}  // namespace tamsor::emodel
