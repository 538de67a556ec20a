#pragma once

#include <cstdint>

namespace tamsor {

// Sequence-number validation after RFC 3550 A.1, with a short history that tells late packets from
// duplicates. One thread at a time.
class SequenceValidator {
public:
    enum class Verdict { Valid, Probation, DuplicateInProbation };

    Verdict Update(std::uint16_t sequence);

    std::uint32_t GetLost() const { return lost_; }
    std::uint32_t GetOutOfSequence() const { return outOfSequence_; }
    std::uint32_t GetDuplicates() const { return duplicates_; }

private:
    static constexpr int kMinSequential = 2;
    static constexpr int kHistoryBits = 32;

    Verdict UpdateOnProbation(std::uint16_t sequence);
    void ShiftHistory(int steps);
    void MarkLatePacket(int historyIndex);

    std::uint16_t expected_ = 0;
    int probation_ = kMinSequential;
    std::uint32_t history_ = 0;  // Bit k: expected_ - 1 - k has been received.
    std::uint32_t lost_ = 0;
    std::uint32_t outOfSequence_ = 0;
    std::uint32_t duplicates_ = 0;
};

}  // namespace tamsor
