// The jitter-buffer model that holds every packet for the same time. One thread at a time.
#pragma once

#include "engine/calls/media/jitter_buffer.h"
#include "engine/calls/media/playout_clock.h"
#include "engine/calls/media_settings.h"

namespace tamsor {

// A buffer that holds every packet for the same time.
class CFixedJitterBuffer : public CJitterBuffer {
public:
    explicit CFixedJitterBuffer(int delayMs);

    void WriteCounters(std::ostream& out) const override;

protected:
    CFixedJitterBuffer(int delayMs, std::string displayName);

private:
    void Start(const CJitterBufferPacket& packet) override;
    bool IsPlayable(const CJitterBufferPacket& packet) override;

    int delayMs_;
    PlayoutClock clock_;
};

// A receiver that plays each packet at its nominal time or not at all.
class CNoJitterBuffer final : public CFixedJitterBuffer {
public:
    CNoJitterBuffer();
};

// Null for an unknown type, and for a fixed buffer without exactly one parameter.
std::unique_ptr<CJitterBuffer> CreateJitterBufferEmulator(const CJitterBufferModel& model);

}  // namespace tamsor
