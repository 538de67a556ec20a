// Reads any bytes as a capture filter file (".cft", a filter and a trigger) and as a display filter file
// (".dft"), the way Open and -dfilter do, with the SCCP extension loaded so that extension events find
// their attributes. Whatever loads is described, judged against a few frames and messages, has its BPF
// text compiled, and is written and read again, which must write the same lines. Nothing may crash, hang,
// or allocate more than the bytes justify.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/engine_host.h"
#include "engine/capture/filter/filter_descriptions.h"
#include "engine/capture/filter/filter_files.h"
#include "engine/capture/sources/pcap_source.h"
#include "fuzz/support/memory_file.h"
#include "fuzz/support/quiet_host.h"
#include "fuzz/support/sample_traffic.h"

namespace tamsor {
namespace {

template <class Set>
void Judge(const Set& set) {
    for (const Handle<CLayer>& layer : fuzz::SampleLayers()) {
        set.Evaluate(*layer);
    }
    for (const CDecodeNode* item : fuzz::SampleItems()) {
        set.EvaluateItem(*item);
    }
}

template <class... Sets>
std::string Lines(const Sets&... sets) {
    std::ostringstream out;
    (sets.Write(out), ...);
    return out.str();
}

void CheckCaptureFilterFile(const std::string& path) {
    std::optional<CaptureFilterFile> file = ReadCaptureFilterFile(path);
    if (!file) {
        return;
    }
    DescribeFilter(file->filter);
    DescribeTrigger(file->trigger);
    Judge(file->filter);
    Judge(file->trigger);
    CPcapSource::CompilesForEthernet(file->filter.GetBpfText());
    const std::string lines = Lines(file->filter, file->trigger);
    const fuzz::MemoryFile written(lines);
    const std::optional<CaptureFilterFile> copy = ReadCaptureFilterFile(written.GetPath());
    if (!copy || Lines(copy->filter, copy->trigger) != lines) {
        std::abort();
    }
}

void CheckDisplayFilterFile(const std::string& path) {
    std::optional<CFrameFilter> filter = ReadDisplayFilterFile(path);
    if (!filter) {
        return;
    }
    DescribeFilter(*filter);
    Judge(*filter);
    const std::string lines = Lines(*filter);
    const fuzz::MemoryFile written(lines);
    const std::optional<CFrameFilter> copy = ReadDisplayFilterFile(written.GetPath());
    if (!copy || Lines(*copy) != lines) {
        std::abort();
    }
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace tamsor;
    fuzz::InstallQuietHost();
    fuzz::AddSccpExtension();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tamsor::fuzz::MemoryFile file({reinterpret_cast<const char*>(data), size});
    if (!file.IsOpen()) {
        return 0;
    }
    tamsor::CheckCaptureFilterFile(file.GetPath());
    tamsor::CheckDisplayFilterFile(file.GetPath());
    return 0;
}
