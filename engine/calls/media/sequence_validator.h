#pragma once

#include <cstdint>

namespace tamsor {

// Sequence-number validation after RFC 3550 A.1, with a short history that tells late packets from
// duplicates. Loss is counted from the stream's first packet, so that a stream that never validates
// still shows what it lost. One thread at a time.
class SequenceValidator {
public:
    enum class Verdict {
        Valid,
        Probation,             // Not yet two packets in a row.
        DuplicateInProbation,  // The previous packet's number again, while on probation.
        Jump,                  // Far from the expected number: the sender may have restarted.
    };

    Verdict Update(std::uint16_t sequence) {
        // Nearly every packet of a validated stream is the one after the last: it only moves the numbers on.
        if (probation_ == 0 && sequence == expected_ &&
            static_cast<std::uint16_t>(sequence - maxSequence_) == 1) {
            maxSequence_ = sequence;
            expected_ = sequence + 1;
            history_ = history_ << 1 | 1;
            return Verdict::Valid;
        }
        return UpdateAny(sequence);
    }

    std::uint32_t GetLost() const { return lost_; }
    std::uint32_t GetOutOfSequence() const { return outOfSequence_; }
    std::uint32_t GetDuplicates() const { return duplicates_; }

private:
    static constexpr int kMinSequential = 2;
    static constexpr int kHistoryBits = 32;
    // No 16-bit number: no jump is waiting for its successor.
    static constexpr std::uint32_t kNoBadSequence = 0x10001;

    Verdict UpdateAny(std::uint16_t sequence);

    // The A.1 state machine alone.
    Verdict Validate(std::uint16_t sequence);
    void InitSequence(std::uint16_t sequence);

    // The counters, which also take the packets of the probation.
    void Count(std::uint16_t sequence, Verdict verdict);
    void ShiftHistory(int steps);
    void MarkLatePacket(int historyIndex);

    bool started_ = false;
    std::uint16_t maxSequence_ = 0;
    int probation_ = kMinSequential;
    std::uint32_t badSequence_ = kNoBadSequence;
    // Whether the last Validate took a restart, for the Count after it: nothing else reads it.
    bool restarted_ = false;

    std::uint16_t expected_ = 0;  // Highest number counted, plus one.
    std::uint32_t history_ = 0;   // Bit k: expected_ - 1 - k has been received.
    std::uint32_t lost_ = 0;
    std::uint32_t outOfSequence_ = 0;
    std::uint32_t duplicates_ = 0;
};

}  // namespace tamsor
