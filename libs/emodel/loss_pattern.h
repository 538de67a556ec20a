#pragma once

#include <array>
#include <cstdint>

namespace tamsor::emodel {

// Works out the loss probability and burst ratio of a packet stream from the sequence numbers that
// reached the listener. Packets may come out of order and more than once. One thread at a time.
class LossPattern {
public:
    // A packet that is not `played` counts as lost, unless another copy of it is played.
    void AddPacket(std::uint16_t sequence, bool played) {
        // Nearly every packet is the one after the newest: the window moves on by one. The words hold more
        // than the window, and the packets that left it settle together once the words are full.
        if (static_cast<std::uint16_t>(sequence - highest_) == 1 && windowLength_ > 0) {
            window_[1] = window_[1] << 1 | window_[0] >> (kWordBits - 1);
            window_[0] = window_[0] << 1 | (played ? 1 : 0);
            highest_ = sequence;
            if (++windowLength_ == kWindowBits) {
                SettleBits(settled_, kWindowSize, kWindowBits);
                windowLength_ = kWindowSize;
            }
            return;
        }
        AddAnyPacket(sequence, played);
    }

    // Ppl, in percent.
    double GetLossPercent() const;

    // BurstR, kept within the range of 1 to 2 for which G.107 was validated.
    double GetBurstRatio() const;

private:
    static constexpr int kMaxDropout = 3000;
    static constexpr int kWindowSize = 100;

    struct Totals {
        std::uint64_t packets = 0;
        std::uint64_t lost = 0;
        std::uint64_t bursts = 0;
        bool inBurst = false;

        void Add(bool played, std::uint64_t count) {
            packets += count;
            if (!played) {
                lost += count;
                bursts += inBurst ? 0 : 1;
            }
            inBurst = !played;
        }
    };

    void AddAnyPacket(std::uint16_t sequence, bool played);
    void Advance(int steps);
    // Adds the packets of bits `first` to `end` (not included) to the totals, as if they settled one by one
    // from the oldest.
    void SettleBits(Totals& totals, int first, int end) const;
    Totals GetTotals() const;
    bool IsPlayed(int bit) const { return (window_[bit / kWordBits] >> (bit % kWordBits) & 1) != 0; }
    void MarkPlayed(int bit) { window_[bit / kWordBits] |= std::uint64_t{1} << (bit % kWordBits); }

    // The newest packets: bit k stands for highest_ - k. A late arrival can still change the first
    // kWindowSize; those beyond have left the window and wait to be settled. Two plain words, as every
    // packet shifts them: bits beyond the length are never read.
    static constexpr int kWordBits = 64;
    static constexpr int kWindowBits = 2 * kWordBits;
    static_assert(kWindowSize < kWindowBits);
    std::array<std::uint64_t, 2> window_{};
    int windowLength_ = 0;  // Up to kWindowBits - 1.
    std::uint16_t highest_ = 0;
    Totals settled_;
};

}  // namespace tamsor::emodel
