// The state of many flows, found by hash and bounded in number, bytes and age: the flow that was idle
// longest is forgotten first. Used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>

namespace tamsor::reassemble {

struct FlowKey {
    std::array<std::uint8_t, 16> source{};
    std::array<std::uint8_t, 16> destination{};
    // A stream's two ports, or a datagram's identification and protocol.
    std::uint64_t number = 0;

    friend bool operator==(const FlowKey&, const FlowKey&) = default;
};

struct FlowKeyHash {
    std::size_t operator()(const FlowKey& key) const {
        static_assert(std::has_unique_object_representations_v<FlowKey>);
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(&key), sizeof key});
    }
};

struct FlowLimits {
    std::size_t flows;
    std::size_t bytes;
    std::uint32_t idleSeconds;
};

// `State` tells its size through BufferedBytes(). A state handed out is valid until the next call.
template <class State>
class FlowTable {
public:
    explicit FlowTable(FlowLimits limits) : limits_(limits) {}

    // `now` is the capture time in seconds.
    State* Find(const FlowKey& key, std::uint32_t now) {
        Prune(now);
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return nullptr;
        }
        flows_.splice(flows_.begin(), flows_, found->second);
        flows_.front().lastUse = now;
        return &flows_.front().state;
    }

    State& FindOrAdd(const FlowKey& key, std::uint32_t now) {
        if (State* state = Find(key, now)) {
            return *state;
        }
        if (flows_.size() >= limits_.flows) {
            Remove(flows_.back().key);
        }
        flows_.push_front({key, now});
        index_.emplace(key, flows_.begin());
        return flows_.front().state;
    }

    void Remove(FlowKey key) {
        if (const auto found = index_.find(key); found != index_.end()) {
            bytes_ -= found->second->countedBytes;
            flows_.erase(found->second);
            index_.erase(found);
        }
    }

    void Clear() {
        index_.clear();
        flows_.clear();
        bytes_ = 0;
    }

    std::size_t Count() const { return flows_.size(); }

private:
    struct Flow {
        FlowKey key;
        std::uint32_t lastUse = 0;
        std::size_t countedBytes = 0;
        State state{};
    };

    void Prune(std::uint32_t now) {
        if (flows_.empty()) {
            return;
        }
        // Only the flow handed out last can have changed.
        Flow& latest = flows_.front();
        bytes_ -= latest.countedBytes;
        latest.countedBytes = latest.state.BufferedBytes();
        bytes_ += latest.countedBytes;

        while (!flows_.empty() && (bytes_ > limits_.bytes || IsStale(flows_.back(), now))) {
            Remove(flows_.back().key);
        }
    }

    bool IsStale(const Flow& flow, std::uint32_t now) const {
        return now > flow.lastUse && now - flow.lastUse > limits_.idleSeconds;
    }

    FlowLimits limits_;
    std::list<Flow> flows_;
    std::unordered_map<FlowKey, typename std::list<Flow>::iterator, FlowKeyHash> index_;
    std::size_t bytes_ = 0;
};

}  // namespace tamsor::reassemble
