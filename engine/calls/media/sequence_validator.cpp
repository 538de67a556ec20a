#include "engine/calls/media/sequence_validator.h"

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {

SequenceValidator::Verdict SequenceValidator::Update(std::uint16_t sequence) {
    if (probation_ > 0) {
        return UpdateOnProbation(sequence);
    }
    const int ahead = SequenceDifference(sequence, expected_);
    if (ahead < 0 && -ahead < kMaxMisorder) {
        MarkLatePacket(-ahead - 1);
        return Verdict::Valid;
    }
    if (ahead >= 0 && ahead < kMaxDropout) {
        ShiftHistory(ahead + 1);
    } else {
        history_ = 0;
        probation_ = kMinSequential;
    }
    expected_ = sequence + 1;
    return Verdict::Valid;
}

SequenceValidator::Verdict SequenceValidator::UpdateOnProbation(std::uint16_t sequence) {
    const int ahead = SequenceDifference(sequence, expected_);
    if (ahead == -1) {
        return Verdict::DuplicateInProbation;
    }
    probation_ = ahead == 0 ? probation_ - 1 : kMinSequential;
    expected_ = sequence + 1;
    return Verdict::Probation;
}

void SequenceValidator::ShiftHistory(int steps) {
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
        if (lost_ > 0) {
            --lost_;
        }
    }
    ++outOfSequence_;
}

}  // namespace tamsor
