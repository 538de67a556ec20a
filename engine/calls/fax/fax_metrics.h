// The T.38 figures of one fax session: packets, T.30 events, HDLC frames, trainings, modulations and, over
// UDPTL, what each terminal sent, lost, repeated or sent out of order. Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace tamsor {

class CCallFlow;
class CCallMessage;
class CLayer;

class CFaxMetrics {
public:
    // The session's first packet: whether it came over a datagram transport decides the sequence figures.
    void SetFirstPacket(const CLayer* layer);
    // Layers that are not T.38 are passed over. The message tells the packet's direction.
    void AddPacket(const CLayer& layer, const CCallMessage& message);
    // Lines of a label and its value; the last packet's time ends the duration.
    std::string GetText(const CLayer* lastLayer);

private:
    struct Direction {
        std::set<std::uint16_t> numbers;
        // Where the last number in order went, so that a stream in order costs constant time.
        std::set<std::uint16_t>::iterator hint = numbers.end();
        std::uint32_t nextExpected = 0;
        std::uint32_t retransmissions = 0;
        std::uint32_t outOfSequence = 0;
    };

    void AddSequenceNumber(std::uint16_t number, std::uint8_t direction);

    std::uint32_t packets_ = 0;
    std::uint32_t t30Events_ = 0;
    std::uint32_t dataPackets_ = 0;
    std::uint32_t hdlcGood_ = 0;
    std::uint32_t hdlcBad_ = 0;
    std::uint32_t firstSeconds_ = 0;
    std::uint32_t lastSeconds_ = 0;
    bool analysesSequence_ = false;
    std::array<Direction, 2> directions_;
    std::set<std::uint8_t> trainings_;
    std::set<std::uint8_t> modulations_;
    std::uint32_t trainingPackets_ = 0;
};

// The metrics text of the flow's entries, which are fetched from the frame database.
std::string ComputeFaxMetrics(const CCallFlow& flow);

// "V.17 7200 Modulation Long Training" for 9; empty for a value outside T.38's.
std::string_view GetT30IndicatorName(std::uint8_t indicator);
// "V.29 9600" for 4.
std::string_view GetDataModulationName(std::uint8_t modulation);

}  // namespace tamsor
