/*
 * Turns the T.38 packets of a call flow into lines of text. ComputeFaxMetrics fetches the frame of
 * each entry, hands the first layer to SetFirstPacket, feeds the layers to AddPacket in the flow's
 * order and ends with GetText. SetFirstPacket has to come before the packets, since it decides
 * whether AddPacket passes sequence numbers on to AddSequenceNumber. Counters and sets are not
 * reset, so an object serves one session. Which terminal is the emitting one is settled only in
 * GetText, once both directions are counted.
 */
#include "engine/calls/fax/fax_metrics.h"

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/layers/t38/t38_layer.h"

namespace tamsor {
namespace {

// The indicator's value is the index, so the order of the rows matters.
constexpr std::string_view kIndicatorNames[] = {
    "No Signal",
    "Cng",
    "Ced",
    "V.21 Preamble",
    "V.27 2400 Modulation Training",
    "V.27 4800 Modulation Training",
    "V.29 7200 Modulation Training",
    "V.29 9600 Modulation Training",
    "V.17 7200 Modulation Short Training",
    "V.17 7200 Modulation Long Training",
    "V.17 9600 Modulation Short Training",
    "V.17 9600 Modulation Long Training",
    "V.17 12000 Modulation Short Training",
    "V.17 12000 Modulation Long Training",
    "V.17 14400 Modulation Short Training",
    "V.17 14400 Modulation Long Training",
};

constexpr std::string_view kModulationNames[] = {
    "V.21 Channel 2", "V.27 ter 2400", "V.27 ter 4800", "V.29 7200",  "V.29 9600",
    "V.17 7200",      "V.17 9600",     "V.17 12000",    "V.17 14400",
};

// Sequence numbers whose top bits are 10 are left out of the figures.
constexpr std::uint16_t kTopBits = 0xC000;
// With the mask this leaves out 32768 to 49151; 32767 and 49152 are still counted.
constexpr std::uint16_t kLeftOut = 0x8000;

// N is deduced from the array, so the bound follows the table when a row is added.
template <std::size_t N>
std::string_view NameAt(const std::string_view (&names)[N], std::uint8_t value) {
    return value < N ? names[value] : std::string_view();
}

void AddLine(std::string& text, std::string_view label, std::uint32_t value) {
    text += label;
    text += std::to_string(value);
    text += '\n';
}

void AddLine(std::string& text, std::string_view label, std::string_view value) {
    text += label;
    text += value;
    text += '\n';
}

}  // namespace

std::string_view GetT30IndicatorName(std::uint8_t indicator) {
    return NameAt(kIndicatorNames, indicator);
}

std::string_view GetDataModulationName(std::uint8_t modulation) {
    return NameAt(kModulationNames, modulation);
}

// Without a layer both members keep their defaults, and the text then has neither sequence figures
// nor a duration.
void CFaxMetrics::SetFirstPacket(const CLayer* layer) {
    if (layer) {
        firstSeconds_ = layer->GetTime().seconds;
        analysesSequence_ = !layer->IsStreamTransport();
    }
}

void CFaxMetrics::AddPacket(const CLayer& layer, const CCallMessage& message) {
    const CT38FaxInfo* fax = GetT38FaxInfo(layer);
    if (!fax) {
        return;
    }
    ++packets_;
    // A packet of neither kind still counts in the total and in the sequence figures.
    if (fax->GetMessageKind() == T38MessageKind::Indicator) {
        ++t30Events_;
        if (fax->IsTraining()) {
            ++trainingPackets_;
            trainings_.insert(fax->GetTypeValue());
        }
    } else if (fax->GetMessageKind() == T38MessageKind::Data) {
        ++dataPackets_;
        modulations_.insert(fax->GetTypeValue());
        // Bad is tested first, so a packet with both good and bad fields counts once, as bad.
        if (fax->HasFieldType(t38::kHdlcFcsBad) || fax->HasFieldType(t38::kHdlcFcsBadSigEnd)) {
            ++hdlcBad_;
        } else if (fax->HasFieldType(t38::kHdlcFcsOk) || fax->HasFieldType(t38::kHdlcFcsOkSigEnd)) {
            ++hdlcGood_;
        }
    }
    if (analysesSequence_) {
        // Folds the direction to 0 or 1, the only indexes that directions_ has.
        AddSequenceNumber(fax->GetSequenceNumber(), message.faxDirection != 0 ? 1 : 0);
    }
}

// A number below nextExpected has either arrived, and is in the set, or is a gap. The numbers 0,
// 1, 3, 2, 3 move nextExpected to 1, 2 and 4; then 2 fills its gap out of sequence, and the second
// 3 is a retransmission.
void CFaxMetrics::AddSequenceNumber(std::uint16_t number, std::uint8_t direction) {
    if ((number & kTopBits) == kLeftOut) {
        return;
    }
    Direction& side = directions_[direction];
    if (number >= side.nextExpected) {
        // The number is larger than any in the set, so it goes last; stepping past it returns the
        // hint to the end, where the next one in order belongs.
        side.hint = side.numbers.insert(side.hint, number);
        ++side.hint;
        // Widened first, so that 65535 gives 65536 rather than 0.
        side.nextExpected = std::uint32_t{number} + 1;
    } else if (side.numbers.contains(number)) {
        ++side.retransmissions;
    } else {
        side.numbers.insert(number);
        ++side.outOfSequence;
    }
}

std::string CFaxMetrics::GetText(const CLayer* lastLayer) {
    if (lastLayer) {
        lastSeconds_ = lastLayer->GetTime().seconds;
    }
    std::string text;
    AddLine(text, "Number of T.38 Packets:", packets_);
    AddLine(text, "Number of T.30 Events:", t30Events_);
    AddLine(text, "Number of T.38 Data Packets:", dataPackets_);
    AddLine(text, "Number of HDLC-OK :", hdlcGood_);
    AddLine(text, "Number of HDLC-BAD :", hdlcBad_);
    AddLine(text, "Number of Training Packets :", trainingPackets_);
    if (trainingPackets_ != 0) {
        // One line for each distinct training, by ascending value, however often it was repeated.
        for (const std::uint8_t training : trainings_) {
            AddLine(text, "Training :", GetT30IndicatorName(training));
        }
    }
    for (const std::uint8_t modulation : modulations_) {
        // Value 0 gets no line, although the table names it, nor does a value past the table's
        // end.
        if (modulation != 0 && modulation < std::size(kModulationNames)) {
            AddLine(text, "Data Modulation :", GetDataModulationName(modulation));
        }
    }
    if (analysesSequence_) {
        const auto unique = [this](std::size_t side) {
            return static_cast<std::uint32_t>(directions_[side].numbers.size());
        };
        // The side with more distinct numbers is taken as the emitting one: 40 on side 1 against
        // 12 on side 0 gives 1. A tie gives 0.
        const std::size_t emitting = unique(1) > unique(0) ? 1 : 0;
        const std::size_t receiving = 1 - emitting;
        // Counting starts at 0, so numbers missing before the first arrival are lost too: 2, 3 and
        // 5 leave nextExpected at 6 with 3 unique, hence 3 lost. The set holds only numbers below
        // nextExpected, so the difference cannot wrap.
        const auto lost = [&](std::size_t side) { return directions_[side].nextExpected - unique(side); };
        AddLine(text, "Unique Packets :", unique(0) + unique(1));
        AddLine(text, "Unique Packets (from emitting terminal):", unique(emitting));
        AddLine(text, "Unique Packets (from receiving terminal):", unique(receiving));
        AddLine(text, "Lost Packets :", lost(0) + lost(1));
        AddLine(text, "Lost Packets (from emitting terminal):", lost(emitting));
        AddLine(text, "Lost Packets (from receiving terminal):", lost(receiving));
        AddLine(text, "Retransmissions :", directions_[0].retransmissions + directions_[1].retransmissions);
        AddLine(text, "Retransmissions (from emitting terminal):", directions_[emitting].retransmissions);
        AddLine(text, "Retransmissions (from receiving terminal):", directions_[receiving].retransmissions);
        AddLine(text,
                "Out of Sequence Packets :", directions_[0].outOfSequence + directions_[1].outOfSequence);
        AddLine(text,
                "Out of Sequence Packets (from emitting terminal):", directions_[emitting].outOfSequence);
        AddLine(text,
                "Out of Sequence Packets (from receiving terminal):", directions_[receiving].outOfSequence);
    }
    // Zero stands for a time that was not noted.
    if (firstSeconds_ != 0 && lastSeconds_ != 0) {
        AddLine(text, "Fax Transmission Duration(sec):", lastSeconds_ - firstSeconds_);
    }
    return text;
}

std::string ComputeFaxMetrics(const CCallFlow& flow) {
    CFaxMetrics metrics;
    LayerHandle last;
    bool isFirst = true;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(message->frameNumber);
        // Replaced for each entry, so when the last entry's frame is gone there is no last layer
        // and no duration line.
        last = frame ? frame->layer : LayerHandle();
        if (isFirst) {
            metrics.SetFirstPacket(last.Get());
            isFirst = false;
        }
        if (last) {
            metrics.AddPacket(*last, *message);
        }
    }
    return metrics.GetText(last.Get());
}

}  // namespace tamsor
