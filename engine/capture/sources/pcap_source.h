// A live source that captures on one network adapter through libpcap. Made, started and stopped on the
// interface thread; its adapter's capture thread queues the frames.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/capture/sources/frame_source.h"
#include "engine/capture/sources/pcap_adapter.h"

namespace tamsor {

class CPcapSource final : public CAdapterSource {
public:
    // Opens the adapter at once; IsOpenedAtConstruction tells whether that worked.
    CPcapSource(CEventQueue& queue, const std::string& systemName);
    ~CPcapSource() override;

    bool IsOpenedAtConstruction() const { return openedAtConstruction_; }
    const std::string& GetErrorText() const { return adapter_.GetErrorText(); }

    // Opens the adapter afresh, so that the capture holds only what arrives from now on.
    bool Start() override;
    // Closes the adapter and opens it again, so that it is ready for the next start with its filter.
    void Stop() override;

    // The text is kept for every later open unless it is only checked.
    bool SetFilter(const std::string& bpf, bool checkOnly) override;
    std::string GetFilterError() const override { return filterError_; }
    bool SendPacket(std::span<const std::uint8_t> packet) override;
    void IgnoreReceivedPackets() override { ignoreReceived_ = true; }
    // Those dropped for want of room in the queue, those the kernel could not keep, and those left in the
    // kernel's buffer or the queue at the stop, since the start.
    std::uint64_t GetLostFrames() const override;

    // Whether the text compiles for an Ethernet adapter, without one; libpcap's reason otherwise.
    static bool CompilesForEthernet(const std::string& bpf, std::string* reason = nullptr);

private:
    class CaptureAdapter final : public CPcapBpfAdapter {
    public:
        explicit CaptureAdapter(CPcapSource& source) : source_(source) {}

    private:
        void OnPacket(const pcap_pkthdr& header, const std::uint8_t* data) override;

        CPcapSource& source_;
    };

    bool OpenAdapter();
    void OnPacket(const pcap_pkthdr& header, const std::uint8_t* data);

    CaptureAdapter adapter_{*this};
    std::atomic<bool> ignoreReceived_ = false;
    bool openedAtConstruction_ = false;
    bool open_ = false;
    std::optional<std::string> bpf_;
    std::string filterError_;
    // The kernel's counts are lost with the adapter, which Stop closes.
    std::uint64_t kernelDropsAtStop_ = 0;
    std::uint64_t unreadAtStop_ = 0;
    std::chrono::steady_clock::time_point lastDropReport_{};  // capture thread only
};

}  // namespace tamsor
