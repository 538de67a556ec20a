#include "engine/capture/sources/pcap_source.h"

#include <pcap/pcap.h>

#include <chrono>
#include <cstdio>

#include "engine/layers/frame.h"

namespace tamsor {
namespace {

constexpr std::chrono::seconds kDropReportInterval{1};

// libpcap stamps packets with the wall clock.
FrameTime WallClockNow() {
    using namespace std::chrono;
    return FrameTime::FromMicroseconds(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

CPcapSource::CPcapSource(CEventQueue& queue, const std::string& systemName)
    : CAdapterSource(queue, systemName) {
    openedAtConstruction_ = OpenAdapter();
}

CPcapSource::~CPcapSource() {
    adapter_.Close();
}

bool CPcapSource::OpenAdapter() {
    if (open_) {
        return true;
    }
    if (!adapter_.Open(GetName())) {
        return false;
    }
    // A text that no longer compiles leaves the adapter unfiltered; the user was told when it was set.
    if (bpf_) {
        adapter_.SetFilter(*bpf_, false);
    }
    open_ = true;
    return true;
}

bool CPcapSource::Start() {
    if (!openedAtConstruction_) {
        return false;
    }
    // An open adapter has been filling its kernel buffer while nobody read it; a fresh one holds nothing
    // from before the start. Packets stamped before this moment are still left out, for those that
    // passed between the opening of the socket and the binding of its filter.
    SetStartTime(WallClockNow());
    ResetDroppedFrames();
    kernelDropsAtStop_ = 0;
    unreadAtStop_ = 0;
    adapter_.Close();
    open_ = false;
    if (!OpenAdapter()) {
        return false;
    }
    return adapter_.StartCapture();
}

void CPcapSource::Stop() {
    if (openedAtConstruction_ && open_) {
        adapter_.StopCapture();
        // Added, not taken: the adapter of a source that is already stopped is a fresh one that counted
        // nothing, and a second stop (closing the window after Stop) must not wipe out the first one's count.
        kernelDropsAtStop_ += adapter_.GetKernelDrops();
        // An adapter that only sends keeps nothing it receives, so nothing of that is missing.
        if (!ignoreReceived_) {
            unreadAtStop_ += adapter_.GetUnreadAtStop();
        }
        adapter_.Close();
        open_ = false;
        OpenAdapter();
    }
}

bool CPcapSource::SetFilter(const std::string& bpf, bool checkOnly) {
    if (!checkOnly) {
        bpf_ = bpf;
    }
    filterError_.clear();
    if (open_) {
        const bool compiled = adapter_.SetFilter(bpf, checkOnly);
        if (!compiled) {
            filterError_ = adapter_.GetErrorText();
        }
        return compiled;
    }
    return !checkOnly || CompilesForEthernet(bpf, &filterError_);
}

std::uint64_t CPcapSource::GetLostFrames() const {
    // Between a start and its stop the adapter counts; after the stop it is a fresh one that counts nothing.
    return CAdapterSource::GetLostFrames() + kernelDropsAtStop_ + unreadAtStop_ + adapter_.GetKernelDrops();
}

bool CPcapSource::SendPacket(std::span<const std::uint8_t> packet) {
    return adapter_.SendPacket(packet) == 0;
}

bool CPcapSource::CompilesForEthernet(const std::string& bpf, std::string* reason) {
    pcap_t* dead = pcap_open_dead(DLT_EN10MB, CPcapAdapter::kSnapLength);
    if (!dead) {
        return false;
    }
    bpf_program program{};
    std::string refusal;
    const bool compiled = CPcapBpfAdapter::Compile(dead, bpf, PCAP_NETMASK_UNKNOWN, program, refusal);
    if (compiled) {
        pcap_freecode(&program);
    } else if (reason) {
        *reason = std::move(refusal);
    }
    pcap_close(dead);
    return compiled;
}

void CPcapSource::CaptureAdapter::OnPacket(const pcap_pkthdr& header, const std::uint8_t* data) {
    source_.OnPacket(header, data);
}

void CPcapSource::OnPacket(const pcap_pkthdr& header, const std::uint8_t* data) {
    if (ignoreReceived_) {
        return;
    }
    const FrameTime time{static_cast<std::uint32_t>(header.ts.tv_sec),
                         static_cast<std::uint32_t>(header.ts.tv_usec)};
    if (DeliverLiveFrame(std::make_unique<CEthFrame>(std::span(data, header.caplen), time)) !=
        Delivery::Dropped) {
        return;
    }
    // At most a line a second, so that an overload cannot flood the log.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDropReport_ >= kDropReportInterval) {
        lastDropReport_ = now;
        std::fputs("OnPacket queue to big. Packet being tossed!\n", stderr);
    }
}

}  // namespace tamsor
