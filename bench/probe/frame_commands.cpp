#include <sys/resource.h>

#include <cstdio>
#include <iostream>

#include "bench/probe/probe_commands.h"
#include "engine/capture/frame_database.h"

namespace tamsor {

bool PrintLoad(const ProbeRequest& request) {
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%u\t%.3f\t%ld\t%u\n", request.database.GetStore().GetCount(), request.loadSeconds,
                usage.ru_maxrss / 1024, request.database.GetDecodeThreads());
    return true;
}

bool PrintFrames(const ProbeRequest& request) {
    const CLayerStore& store = request.database.GetStore();
    FrameNumber cursor = store.GetKeptRange().first;
    while (const LayerHandle layer = store.GetNextFrame(cursor)) {
        std::cout << cursor << '\t' << static_cast<int>(layer->GetFrame().GetKind()) << '\t'
                  << static_cast<int>(layer->GetTypeId()) << '\t' << layer->GetSourceAddress() << '\t'
                  << layer->GetSourcePort() << '\t' << layer->GetDestinationAddress() << '\t'
                  << layer->GetDestinationPort() << '\t' << (layer->HasCallInfo() ? layer->GetCallId() : "")
                  << '\t' << layer->GetName() << '\n';
    }
    return true;
}

bool PrintDecode(const ProbeRequest& request) {
    const CLayerStore& store = request.database.GetStore();
    if (!request.number) {
        FrameNumber cursor = store.GetKeptRange().first;
        while (const LayerHandle layer = store.GetNextFrame(cursor)) {
            std::cout << layer->DecodeDetails();
        }
        return true;
    }
    const LayerHandle layer = store.GetFrame(*request.number - 1);
    if (!layer) {
        std::cerr << "There is no frame " << *request.number << ".\n";
        return false;
    }
    std::cout << layer->DecodeDetails();
    return true;
}

}  // namespace tamsor
