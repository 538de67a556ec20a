/*
 * Judges each sequence number and keeps the loss, order and duplicate counts beside that verdict.
 * UpdateAny runs Validate, which moves maxSequence_ and the probation, and then Count, which moves
 * expected_ and the history. Count relies on restarted_ from the Validate just before it, so the
 * order matters.
 */
#include "engine/calls/media/sequence_validator.h"

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kSequenceModulo = 0x10000;

}  // namespace

SequenceValidator::Verdict SequenceValidator::UpdateAny(std::uint16_t sequence) {
    const bool first = !started_;
    const Verdict verdict = Validate(sequence);
    // Before the first packet expected_ means nothing, so Count is bypassed and the history starts
    // with this packet alone.
    if (first) {
        expected_ = sequence + 1;
        history_ = 1;
    } else {
        Count(sequence, verdict);
    }
    return verdict;
}

// The first packet is taken as the start: the one before it counts as the highest so far.
SequenceValidator::Verdict SequenceValidator::Validate(std::uint16_t sequence) {
    if (!started_) {
        started_ = true;
        InitSequence(sequence);
        // Makes the first packet one ahead: starting at 100, packet 100 lowers the probation to 1
        // and packet 101 ends it as Valid.
        maxSequence_ = sequence - 1;
        probation_ = kMinSequential;
    }
    restarted_ = false;
    const std::uint16_t ahead = sequence - maxSequence_;
    if (probation_ > 0) {
        if (ahead == 1) {
            maxSequence_ = sequence;
            if (--probation_ == 0) {
                InitSequence(sequence);
                return Verdict::Valid;
            }
            return Verdict::Probation;
        }
        const bool again = ahead == 0;
        // The packet that broke the run counts as the first of a new pair, so one successor is
        // enough.
        probation_ = kMinSequential - 1;
        maxSequence_ = sequence;
        return again ? Verdict::DuplicateInProbation : Verdict::Probation;
    }
    // Zero ahead, a repeat, passes here too. Packets up to 99 behind match neither branch and are
    // Valid without moving the maximum.
    if (ahead < kMaxDropout) {
        maxSequence_ = sequence;
    } else if (ahead <= kSequenceModulo - kMaxMisorder) {
        // Two packets in a row after the jump: the sender restarted.
        if (sequence != badSequence_) {
            badSequence_ = static_cast<std::uint16_t>(sequence + 1);
            return Verdict::Jump;
        }
        InitSequence(sequence);
        restarted_ = true;
    }
    return Verdict::Valid;
}

void SequenceValidator::InitSequence(std::uint16_t sequence) {
    maxSequence_ = sequence;
    badSequence_ = kNoBadSequence;
}

void SequenceValidator::Count(std::uint16_t sequence, Verdict verdict) {
    // expected_ stays, so counting goes on undisturbed if the old numbers return.
    if (verdict == Verdict::Jump) {
        return;
    }
    if (restarted_) {
        // This packet and the jump before it begin the count anew.
        expected_ = sequence + 1;
        history_ = 0b11;
        return;
    }
    const int ahead = SequenceDifference(sequence, expected_);
    // With 105 expected, a late 103 gives -2 and so bit 1; bit 0 stands for 104.
    if (ahead < 0 && -ahead <= kMaxMisorder) {
        MarkLatePacket(-ahead - 1);
        return;
    }
    if (ahead >= 0 && ahead < kMaxDropout - 1) {
        ShiftHistory(ahead + 1);
    } else {
        // A jump while on probation: the stream starts over without a loss.
        history_ = 1;
    }
    expected_ = sequence + 1;
}

void SequenceValidator::ShiftHistory(int steps) {
    // With 105 expected, 107 makes three steps and two losses. Shifting by the full width or more
    // is undefined, so a long gap restarts the history.
    lost_ += steps - 1;
    history_ = steps < kHistoryBits ? history_ << steps | 1 : 1;
}

void SequenceValidator::MarkLatePacket(int historyIndex) {
    if (historyIndex < kHistoryBits) {
        const std::uint32_t bit = 1U << historyIndex;
        if (history_ & bit) {
            ++duplicates_;
            return;
        }
        history_ |= bit;
        // A packet from just before the stream's first was not counted as lost, so the count may
        // be zero here.
        if (lost_ > 0) {
            --lost_;
        }
    }
    ++outOfSequence_;
}

}  // namespace tamsor
