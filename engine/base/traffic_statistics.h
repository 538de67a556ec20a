// The traffic counters of the statistics view. The processing worker counts; any thread may read.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamsor {

// In the order of the statistics view.
enum class TrafficCounter {
    EthernetBytes,
    EthernetPackets,
    IpPackets,
    UdpPackets,
    TcpPackets,
    SipPackets,
    SipInvites,
    SipRegisters,
    SipAcks,
    SipByes,
    SipCancels,
    Sip1xx,
    Sip2xx,
    Sip3xx,
    Sip4xxError,
    Sip5xxError,
    Sip6xxError,
    MgcpPackets,
    MgcpCrcxs,
    MgcpMdcxs,
    MgcpDlcxs,
    MgcpErrors,
    MegacoPackets,
    MegacoAdds,
    MegacoSubtracts,
    MegacoModifies,
    MegacoErrors,
    H323Packets,
    H225Packets,
    H245Packets,
    H225RasPackets,
    H225Setup,
    H225CallProceeding,
    H225Alerting,
    H225Connect,
    H225ReleaseComplete,
    RtpPackets,
    RtcpPackets,
    Rfc2833Packets,
    T38FaxPackets,
    T38T30MsgPackets,
    T38DataPackets,
    IsdnPackets,
    IsdnRr,
    IsdnSetup,
    IsdnCallProceeding,
    IsdnAlerting,
    IsdnConnect,
    IsdnConnectAck,
    IsdnDisconnect,
    IsdnRelease,
    IsdnReleaseComplete,
    Ss7Packets,
    Ss7Lssu,
    Ss7Msu,
    Ss7Snm,
    Ss7Mtns,
    Ss7IsupIam,
    Ss7IsupAcm,
    Ss7IsupAnm,
    Ss7IsupRelease,
    Ss7IsupReleaseComplete,
    Ss7TupIam,
    Ss7TupAcm,
    Ss7TupAnu,
    Ss7TupClf,
    Ss7TupRlg,
    Throughput,
    QueueBackup,
};

inline constexpr std::size_t kTrafficCounterCount = static_cast<std::size_t>(TrafficCounter::QueueBackup) + 1;

class CTrafficStatistics {
public:
    static std::string_view GetName(TrafficCounter counter);

    // One thread counts, so this needs no locked instruction.
    void Add(TrafficCounter counter, std::uint64_t amount = 1) { Set(counter, Get(counter) + amount); }

    void Set(TrafficCounter counter, std::uint64_t value) {
        values_[static_cast<std::size_t>(counter)].store(value, std::memory_order_relaxed);
    }
    std::uint64_t Get(TrafficCounter counter) const {
        return values_[static_cast<std::size_t>(counter)].load(std::memory_order_relaxed);
    }

    // Only while nothing counts.
    void Reset();

private:
    std::array<std::atomic<std::uint64_t>, kTrafficCounterCount> values_{};
};

}  // namespace tamsor
