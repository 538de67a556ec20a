#include "engine/capture/frame_database.h"

#include <pcap/pcap.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "engine/base/engine_host.h"
#include "engine/base/system_memory.h"
#include "engine/base/user_folders.h"
#include "engine/capture/pipeline/tsq_frame_processor.h"
#include "engine/capture/sources/file_load_source.h"
#include "engine/capture/sources/pcap_source.h"
#include "engine/capture/writer/offline_capture_writer.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

using Until = CPulledSource::Until;
using Waiting = CFrameProcessorBase::Waiting;

// Default limits reckon with frames of the largest Ethernet size.
constexpr std::uint64_t kBudgetPerFrame = 1514;

std::uint32_t Saturate(std::uint64_t count) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFF));
}

std::uint64_t FramesThatFitOnDisk() {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(UserCacheFolder(), error);
    // A folder that cannot even be measured is tried all the same, so that its failure is reported with
    // the reason, instead of frames silently sliding out of memory.
    return error ? std::numeric_limits<std::uint32_t>::max() : space.available / kBudgetPerFrame;
}

// Streams in reassembly and announced ports belong to the frames that were decoded so far.
void ResetDecoder() {
    CDecodeEngine::Instance().Reset();
}

}  // namespace

CFrameDatabase& CFrameDatabase::Instance() {
    static CFrameDatabase database;
    return database;
}

CFrameDatabase::CFrameDatabase() {
    adapterFactory_ = [](CEventQueue& queue, const std::string& name) -> std::unique_ptr<CAdapterSource> {
        auto source = std::make_unique<CPcapSource>(queue, name);
        return source->IsOpenedAtConstruction() ? std::move(source) : nullptr;
    };
    BuildChain();
    CreateStore(kDefaultLimit, kDefaultLimit, kDefaultLimit);
}

CFrameDatabase::~CFrameDatabase() {
    StopCapture();
}

void CFrameDatabase::Shutdown() {
    StopCapture();
    CloseSources();
    BuildChain();
    Clear();
    store_.WaitUntilReleased();
}

void CFrameDatabase::ShutdownForExit() {
    StopCapture();
    CloseSources();
    // The chain is only made to be destroyed, and threads of its own would just slow the end down.
    decodeThreads_ = 0;
    BuildChain();
    store_.WaitUntilReleased();
    store_.ClearForExit();
    callKeys_.ClearForExit();
    CDecodeEngine::Instance().ResetForExit();
    Shutdown();
}

void CFrameDatabase::WaitUntilReleased() {
    store_.WaitUntilReleased();
    callKeys_.WaitUntilReleased();
    CDecodeEngine::Instance().WaitUntilReleased();
}

void CFrameDatabase::CreateStore(std::uint32_t total, std::uint32_t inMemory, std::uint32_t framesPerBlock) {
    if (framesPerBlock == kDefaultLimit) {
        framesPerBlock = CPagedArray::kDefaultElementsPerPage;
    }
    if (inMemory == kDefaultLimit) {
        inMemory = GetDefaultInMemoryFrames(GetAvailableMemory());
    }
    if (total == kDefaultLimit) {
        total = Saturate(FramesThatFitOnDisk() + inMemory);
    }
    Clear();
    chain_->WhilePaused([&] {
        store_.Configure(total, inMemory, framesPerBlock);
        index_.Clear();
        callKeys_.Clear();
    });
}

void CFrameDatabase::Clear() {
    chain_->WhilePaused([this] {
        ClearSourceNames();
        store_.ClearInBackground();
        index_.Clear();
        callKeys_.Clear();
        ResetStatistics();
        ResetDecoder();
    });
    std::uint64_t lost = 0;
    for (const auto& source : sources_) {
        lost += source->GetLostFrames();
    }
    lostBeforeClear_ = lost;
    // Frames of a capture that goes on still have to find their source's name.
    if (capturing_) {
        for (const auto& source : sources_) {
            source->RegisterName();
        }
    }
}

void CFrameDatabase::AddSource(std::unique_ptr<CFrameSource> source) {
    sources_.push_back(std::move(source));
}

CFrameSource* CFrameDatabase::FindSource(const std::string& name) const {
    const auto found = std::find_if(sources_.begin(), sources_.end(),
                                    [&](const auto& source) { return source->GetName() == name; });
    return found != sources_.end() ? found->get() : nullptr;
}

void CFrameDatabase::CloseSources() {
    StopSources();
    sources_.clear();
    lostBeforeClear_ = 0;
}

void CFrameDatabase::OpenSources(std::span<const std::string> adapterNames) {
    CloseSources();
    OpenAdapterSources(adapterNames);
}

void CFrameDatabase::OpenAdapterSources(std::span<const std::string> adapterNames) {
    for (const std::string& name : adapterNames) {
        if (FindSource(name)) {
            continue;
        }
        auto source = std::make_unique<CPcapSource>(queue_, name);
        if (!source->IsOpenedAtConstruction()) {
            CEngineHost::Current().ShowMessage("Error Opening Adapter - System Device Name: '" + name +
                                               "'\nReason: " + source->GetErrorText());
            continue;
        }
        AddSource(std::move(source));
    }
}

void CFrameDatabase::SetCaptureToFileSettings(COfflineCaptureSettings* settings, std::uint32_t batchSize) {
    captureToFileSettings_ = settings ? settings : &ownCaptureToFileSettings_;
    captureToFileBatchSize_ = batchSize;
}

void CFrameDatabase::StartCapture() {
    capturing_ = true;
    // Each source counts its losses afresh from its start.
    lostBeforeClear_ = 0;
    for (const auto& source : sources_) {
        source->RegisterName();
        source->Start();
    }
    chain_->Start();
}

std::uint64_t CFrameDatabase::GetLostFrames() const {
    std::uint64_t lost = 0;
    for (const auto& source : sources_) {
        lost += source->GetLostFrames();
    }
    return lost > lostBeforeClear_ ? lost - lostBeforeClear_ : 0;
}

void CFrameDatabase::StopCapture() {
    if (feedingSource_) {
        feedingSource_->Stop();
        stopDeferred_ = true;
        return;
    }
    StopSources();
    chain_->Stop(Waiting::Keep);
    DiscardWaitingFrames();
}

// A stop ends the capture at once: the frames that still wait are not kept. Those of a live source were
// part of its capture all the same, and are counted as lost, so that its count is what is missing.
void CFrameDatabase::DiscardWaitingFrames() {
    const FrameBatch frames = queue_.TakeAll();
    CFrameSource* source = nullptr;
    for (const auto& frame : frames) {
        if (!source || source->GetSourceId() != frame->GetSourceId()) {
            const auto found = std::find_if(sources_.begin(), sources_.end(), [&](const auto& candidate) {
                return candidate->GetSourceId() == frame->GetSourceId();
            });
            source = found != sources_.end() ? found->get() : nullptr;
        }
        if (source) {
            source->CountLeftAtStop(1);
        }
    }
}

void CFrameDatabase::StopSources() {
    // Pausing the chain stops its worker and starts another, which is only worth it to stop sending.
    if (std::exchange(retransmitting_, false)) {
        chain_->WhilePaused([this] { chain_->SetRetransmit(nullptr, false); });
    }
    for (const auto& source : sources_) {
        source->Stop();
    }
    capturing_ = false;
}

void CFrameDatabase::SetCaptureMode(CaptureMode mode) {
    if (mode == mode_ || feedingSource_) {
        return;
    }
    StopCapture();
    ResetStatistics();
    mode_ = mode;
    BuildChain();
}

void CFrameDatabase::SetCaptureFilter(const CFrameFilter& filter, bool restart) {
    chain_->Stop(Waiting::Keep);
    for (const auto& source : sources_) {
        if (auto* adapter = dynamic_cast<CAdapterSource*>(source.get())) {
            adapter->SetFilter(filter.GetBpfText(), false);
        }
    }
    chain_->SetCaptureFilter(filter);
    if (restart || feedingSource_) {
        chain_->Start();
    }
}

bool CFrameDatabase::CheckBpfFilter(const std::string& bpf, std::string* reason) {
    for (const auto& source : sources_) {
        if (auto* adapter = dynamic_cast<CAdapterSource*>(source.get())) {
            const bool compiled = adapter->SetFilter(bpf, true);
            if (!compiled && reason) {
                *reason = adapter->GetFilterError();
            }
            return compiled;
        }
    }
    return CPcapSource::CompilesForEthernet(bpf, reason);
}

void CFrameDatabase::SetTrigger(const CFrameTrigger& trigger) {
    chain_->Stop(Waiting::Keep);
    chain_->SetTrigger(trigger);
    chain_->Start();
}

void CFrameDatabase::Reprocess(Pacing pacing) {
    if (feedingSource_) {
        return;
    }
    CLayerStore oldStore;
    RestartInto(oldStore);
    CReplaySource replay(queue_, oldStore, pacing, CReplaySource::Mode::HandOver);
    Feed(replay, Until::Processed);
}

void CFrameDatabase::Retransmit(const std::string& adapterName) {
    PrepareTransmitter(adapterName, true);
}

void CFrameDatabase::Retransmit(const std::string& adapterName, std::uint32_t firstIndex,
                                std::uint32_t endIndex, std::uint32_t repeatCount) {
    StopSources();
    if (feedingSource_ || !PrepareTransmitter(adapterName, false)) {
        return;
    }
    for (std::uint32_t run = 0; run < repeatCount; ++run) {
        CReplaySource replay(queue_, store_, Pacing::Paced, CReplaySource::Mode::Share, firstIndex, endIndex);
        Feed(replay, Until::Queued);
        if (replay.IsStopped()) {
            break;
        }
    }
}

FileErrorCode CFrameDatabase::LoadFiles(std::span<const std::filesystem::path> paths, LoadMode mode,
                                        Pacing pacing) {
    return LoadOpenedFiles(OpenNativeFiles(paths), mode, pacing);
}

FileErrorCode CFrameDatabase::ImportFile(std::span<const std::filesystem::path> paths, LoadMode mode,
                                         Pacing pacing, ImportObjectList importObjects) {
    return LoadOpenedFiles(OpenImportFiles(paths, std::move(importObjects)), mode, pacing);
}

FileErrorCode CFrameDatabase::LoadOpenedFiles(OpenedFiles opened, LoadMode mode, Pacing pacing) {
    if (opened.code != FileErrorCode::None) {
        return opened.code;
    }
    if (feedingSource_) {
        ReportFileError(FileErrorCode::UnableToLoad);
        return FileErrorCode::UnableToLoad;
    }
    if (mode == LoadMode::Merge) {
        MergeFrames(std::move(opened.files), pacing);
    } else {
        LoadFrames(std::move(opened.files), pacing);
    }
    return FileErrorCode::None;
}

void CFrameDatabase::LoadFrames(CaptureFileList files, Pacing pacing) {
    CFileLoadSource source(queue_, std::move(files), pacing);
    Feed(source, pacing == Pacing::AtOnce ? Until::Processed : Until::Queued);
    source.ReportDamagedFiles();
}

void CFrameDatabase::MergeFrames(CaptureFileList files, Pacing pacing) {
    CLayerStore oldStore;
    const std::unique_ptr<CFrameProcessorBase> oldChain = RestartInto(oldStore);
    if (const CFrameFilter* filter = oldChain->GetCaptureFilter()) {
        chain_->SetCaptureFilter(*filter);
    }
    if (const CFrameTrigger* trigger = oldChain->GetTrigger()) {
        chain_->SetTrigger(*trigger);
    }
    CFileMergeSource source(queue_, std::move(files), oldStore, pacing);
    Feed(source, Until::Processed);
    source.ReportDamagedFiles();
}

void CFrameDatabase::BuildChain() {
    chain_.reset();
    retransmitting_ = false;
    if (mode_ == CaptureMode::CaptureToFiles) {
        chain_ = std::make_unique<COfflineCaptureWriter>(queue_, statistics_, *captureToFileSettings_,
                                                         captureToFileBatchSize_);
    } else {
        chain_ = std::make_unique<CTsqFrameProcessor>(queue_, store_, index_, callKeys_, statistics_,
                                                      decodeThreads_);
    }
}

std::uint32_t CFrameDatabase::GetDefaultInMemoryFrames(std::uint64_t availableBytes) {
    return Saturate(availableBytes / kBudgetPerFrame);
}

unsigned CFrameDatabase::GetDefaultDecodeThreads() {
    return GetDefaultDecodeThreads(GetUsableCores());
}

unsigned CFrameDatabase::GetUsableCores() {
    // The online count ignores the affinity mask: a program pinned to eight cores of fifteen would start
    // more threads than it may run at once.
    const unsigned online = std::thread::hardware_concurrency();
    // The kernel refuses a set smaller than its own, so a machine of very many cores needs a larger one.
    constexpr std::size_t kMostCores = std::size_t{1} << 16;
    for (std::size_t cores = std::max<std::size_t>(online, CPU_SETSIZE); cores <= kMostCores; cores *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(cores),
                                                                   [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(cores);
        if (sched_getaffinity(0, size, set.get()) == 0) {
            const int count = CPU_COUNT_S(size, set.get());
            return count > 0 ? static_cast<unsigned>(count) : online;
        }
        if (errno != EINVAL) {
            break;
        }
    }
    return online;
}

unsigned CFrameDatabase::GetDefaultDecodeThreads(unsigned cores) {
    // Half the cores: the other half is for the feeding thread, the worker, the store stage and the call
    // keys, each nearly as busy as a decode thread on signalling. On eight cores four decode threads
    // load it faster than five, which take turns with those four; on six, three are faster than two.
    // Beyond six they only wait for the worker.
    constexpr unsigned kMostDecodeThreads = 6;
    const unsigned threads = std::min(cores / 2, kMostDecodeThreads);
    // A lone decode thread costs the worker more in handing over and taking back than it saves.
    return threads == 1 ? 0 : threads;
}

void CFrameDatabase::SetDecodeThreads(unsigned threads) {
    decodeThreads_ = threads;
    chain_->WhilePaused([&] { chain_->SetDecodeThreads(threads); });
}

void CFrameDatabase::ResetStatistics() {
    statistics_.Reset();
    CProtocolExtensionManager::Instance().ResetStatistics();
}

std::unique_ptr<CFrameProcessorBase> CFrameDatabase::RestartInto(CLayerStore& oldStore) {
    StopCapture();
    ResetStatistics();
    ResetDecoder();
    store_.MoveFramesTo(oldStore);
    index_.Clear();
    callKeys_.Clear();
    std::unique_ptr<CFrameProcessorBase> oldChain = std::move(chain_);
    BuildChain();
    return oldChain;
}

void CFrameDatabase::Feed(CPulledSource& source, Until until) {
    chain_->Start();
    source.RegisterName();
    feedingSource_ = &source;
    try {
        source.Run(until);
    } catch (...) {
        feedingSource_ = nullptr;
        throw;
    }
    feedingSource_ = nullptr;
    if (std::exchange(stopDeferred_, false)) {
        StopCapture();
    }
}

bool CFrameDatabase::PrepareTransmitter(const std::string& adapterName, bool keepProcessing) {
    auto* adapter = dynamic_cast<CAdapterSource*>(FindSource(adapterName));
    if (!adapter && adapterFactory_) {
        if (std::unique_ptr<CAdapterSource> opened = adapterFactory_(queue_, adapterName)) {
            adapter = opened.get();
            AddSource(std::move(opened));
        }
    }
    if (!adapter) {
        return false;
    }
    adapter->IgnoreReceivedPackets();
    chain_->WhilePaused([&] { chain_->SetRetransmit(adapter, keepProcessing); });
    retransmitting_ = true;
    return true;
}

}  // namespace tamsor
