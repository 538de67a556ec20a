// Joins the fragments of IPv4 and IPv6 datagrams. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "libs/reassemble/flow_table.h"

namespace tamsor::reassemble {

struct Fragment {
    std::size_t offset = 0;
    std::span<const std::uint8_t> bytes;
    bool isLast = false;
};

class IpReassembler {
public:
    static constexpr std::size_t kMaxDatagramSize = 65535;
    static constexpr FlowLimits kLimits{.flows = 4096, .bytes = 32 << 20, .idleSeconds = 30};

    // The datagram's payload, when this fragment completes it. Fragments may come in any order, repeat
    // and overlap.
    std::optional<std::vector<std::uint8_t>> Add(const FlowKey& key, const Fragment& fragment,
                                                 std::uint32_t now);
    void Reset() { datagrams_.Clear(); }
    // Datagrams of which some fragments are held.
    std::size_t Count() const { return datagrams_.Count(); }

private:
    struct Datagram {
        std::vector<std::uint8_t> bytes;
        // The received ranges, from start to end; no two of them touch.
        std::map<std::size_t, std::size_t> received;
        std::optional<std::size_t> size;

        void MarkReceived(std::size_t start, std::size_t end);
        bool IsComplete() const;
        std::size_t BufferedBytes() const;
    };

    FlowTable<Datagram> datagrams_{kLimits};
};

}  // namespace tamsor::reassemble
