// A live source for tests of what runs beside a capture: it delivers as a network adapter's capture
// thread does, but waits for room in the queue rather than dropping, so that every frame arrives.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/frame_source.h"
#include "engine/layers/frame.h"

namespace tamsor::test {

class CWaitingSource final : public CFrameSource {
public:
    // Makes frame `number` of the capture, with its time stamp.
    using MakeFrame = std::function<std::unique_ptr<CFrame>(std::uint32_t number)>;

    CWaitingSource(CEventQueue& queue, std::string name, std::uint32_t frames, MakeFrame make)
        : CFrameSource(queue, std::move(name)), frames_(frames), make_(std::move(make)) {}
    ~CWaitingSource() override { Stop(); }

    bool Start() override {
        thread_ = std::jthread([this](const std::stop_token& stop) {
            using namespace std::chrono_literals;
            for (std::uint32_t number = 0; number < frames_ && !stop.stop_requested(); ++number) {
                while (!GetQueue().WaitForRoom(19'000, 100ms) && !stop.stop_requested()) {
                }
                DeliverLiveFrame(make_(number));
            }
            done_ = true;
        });
        return true;
    }
    void Stop() override {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
    }
    bool IsDone() const { return done_; }

private:
    const std::uint32_t frames_;
    const MakeFrame make_;
    std::atomic<bool> done_ = false;
    std::jthread thread_;
};

}  // namespace tamsor::test
