#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "bench/probe/probe_commands.h"
#include "engine/capture/files/opened_files.h"
#include "engine/capture/pipeline/event_queue.h"

namespace tamsor {

// The least that a load has to do: read every packet and keep a copy of it on the heap, in batches as
// the loader hands them over. What the engine adds to this is decoding, filtering and storing.
bool PrintRead(OpenedFiles opened) {
    if (opened.code != FileErrorCode::None) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<FrameBatch> batches(1);
    std::uint64_t count = 0;
    for (const auto& file : opened.files) {
        while (std::unique_ptr<CFrame> frame = file->ReadNextFrame()) {
            if (batches.back().size() == kProbeBatchSize) {
                batches.emplace_back();
            }
            batches.back().push_back(std::move(frame));
            ++count;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%llu\t%.3f\t%ld\n", static_cast<unsigned long long>(count), elapsed.count(),
                usage.ru_maxrss / 1024);
    return true;
}

}  // namespace tamsor
