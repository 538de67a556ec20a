#include "engine/base/traffic_statistics.h"

namespace tamsor {
namespace {

// In the order of TrafficCounter.
constexpr std::string_view kCounterNames[] = {
    "Ethernet Bytes",
    "Ethernet Packets",
    "IP Packets",
    "UDP Packets",
    "TCP Packets",
    "SIP Packets",
    "SIP Invites",
    "SIP Registers",
    "SIP Acks",
    "SIP Byes",
    "SIP Cancels",
    "SIP 1xx",
    "SIP 2xx",
    "SIP 3xx",
    "SIP 4xx Error",
    "SIP 5xx Error",
    "SIP 6xx Error",
    "MGCP Packets",
    "MGCP CRCXs",
    "MGCP MDCXs",
    "MGCP DLCXs",
    "MGCP Errors",
    "MEGACO Packets",
    "MEGACO Adds",
    "MEGACO Subtracts",
    "MEGACO Modifies",
    "MEGACO Errors",
    "H323 Packets",
    "H225 Packets",
    "H245 Packets",
    "H225-RAS Packets",
    "H225 Setup",
    "H225 Call Proceeding",
    "H225 Alerting",
    "H225 Connect",
    "H225 Release Complete",
    "RTP Packets",
    "RTCP Packets",
    "2833 Packets",
    "T.38 Fax Packets",
    "T.38 T.30 Msg Packets",
    "T.38 Data Packets",
    "ISDN Packets",
    "ISDN RR",
    "ISDN Setup",
    "ISDN Call Proceeding",
    "ISDN Alerting",
    "ISDN Connect",
    "ISDN Connectack",
    "ISDN Disconnect",
    "ISDN Release",
    "ISDN Release Complete",
    "SS7 Packets",
    "SS7 LSSU",
    "SS7 MSU",
    "SS7 SNM",
    "SS7 MTNS",
    "SS7 ISUP IAM",
    "SS7 ISUP ACM",
    "SS7 ISUP ANM",
    "SS7 ISUP Release",
    "SS7 ISUP Release Complete",
    "SS7 TUP IAM",
    "SS7 TUP ACM",
    "SS7 TUP ANU",
    "SS7 TUP CLF",
    "SS7 TUP_RLG",
    "Throughput (Kbps)",
    "Queue Backup (Frames)",
};
static_assert(std::size(kCounterNames) == kTrafficCounterCount);

}  // namespace

std::string_view CTrafficStatistics::GetName(TrafficCounter counter) {
    return kCounterNames[static_cast<std::size_t>(counter)];
}

void CTrafficStatistics::Reset() {
    for (auto& value : values_) {
        value.store(0, std::memory_order_relaxed);
    }
}

}  // namespace tamsor
