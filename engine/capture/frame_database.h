// The process-wide owner of what a capture produces and of the machinery that produces it. Its operations
// are for the interface thread; the store, its index and the statistics may be read on any.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/call_key_index.h"
#include "engine/capture/files/opened_files.h"
#include "engine/capture/frame_index.h"
#include "engine/capture/pipeline/frame_processor_base.h"
#include "engine/capture/sources/pulled_source.h"
#include "engine/capture/writer/offline_capture_settings.h"
#include "engine/layers/layer.h"

namespace tamsor {

enum class CaptureMode { Analysis = 0, CaptureToFiles = 1 };

// Whether loaded frames follow the stored ones or are interleaved with them by time.
enum class LoadMode { Append, Merge };

class CFrameDatabase {
public:
    // Opens a live source on the named adapter, or gives null.
    using AdapterSourceFactory =
        std::function<std::unique_ptr<CAdapterSource>(CEventQueue& queue, const std::string& adapterName)>;

    // Asks CreateStore for a limit that suits the machine.
    static constexpr std::uint32_t kDefaultLimit = 0xFFFFFFFF;
    // Frames that capture-only mode hands to its writer at a time.
    static constexpr std::uint32_t kDefaultBatchSize = 1000;

    static CFrameDatabase& Instance();

    CFrameDatabase();
    ~CFrameDatabase();

    // Stops everything and lets go of every frame, filter and source. Layers hold messages of the
    // extension libraries, so this comes before those are unloaded.
    void Shutdown();
    // The same at the end of the process, which gives the memory of the frames back whole instead of
    // their being destroyed one by one.
    void ShutdownForExit();

    // The store object lasts as long as the database.
    const CLayerStore& GetStore() const { return store_; }
    const CFrameIndex& GetIndex() const { return index_; }
    const CCallKeyIndex& GetCallKeys() const { return callKeys_; }
    const CTrafficStatistics& GetStatistics() const { return statistics_; }
    CEventQueue& GetQueue() { return queue_; }
    CFrameProcessorBase& GetChain() { return *chain_; }
    FrameRange GetNewFrameRange(FrameNumber& mark) const { return store_.GetNewFrameRange(mark); }

    // Clears the database and gives the store new limits.
    void CreateStore(std::uint32_t total, std::uint32_t inMemory, std::uint32_t framesPerBlock);
    // Empties the database for a new capture, with what the decoder has learnt. Live sources go on. The
    // old frames, call identifiers and announced ports are freed on workers; WaitUntilReleased returns
    // when they are gone.
    void Clear();
    void WaitUntilReleased();

    // Whether every queued frame has been processed, now or within the time given.
    bool IsIdle(std::chrono::milliseconds timeout = {}) { return queue_.WaitUntilIdle(timeout); }
    // Whether a load, merge or replay is under way, behind its progress window.
    bool IsFeeding() const { return feedingSource_ != nullptr; }

    void AddSource(std::unique_ptr<CFrameSource> source);
    const std::vector<std::unique_ptr<CFrameSource>>& GetSources() const { return sources_; }
    // Null when no open source has that name.
    CFrameSource* FindSource(const std::string& name) const;
    void CloseSources();
    // Closes every source, then opens one per adapter name. An adapter that does not open is reported
    // with libpcap's reason and left out; a name given twice opens once.
    void OpenSources(std::span<const std::string> adapterNames);
    void OpenAdapterSources(std::span<const std::string> adapterNames);
    // How Retransmit opens an adapter that no open source listens on.
    void SetAdapterSourceFactory(AdapterSourceFactory factory) { adapterFactory_ = std::move(factory); }

    void StartCapture();
    // Frames of the live sources that passed their filter but were not kept: the adapter had no room for
    // them, too many waited for the worker, or they still waited in the adapter's buffer or the queue when
    // the capture stopped. Counted from the start of the capture, kept after its stop, and back to 0 when
    // the frames are cleared.
    std::uint64_t GetLostFrames() const;
    // Destroys the frames that still wait, and counts those of live sources as lost. During a load it ends
    // the load, and takes effect when that returns; frames stored before a merge or a re-decode are never
    // lost.
    void StopCapture();

    // The record that capture-only mode writes by; it has to outlive the database's use of it. Without
    // one the database keeps its own. Takes effect when the mode is next set.
    void SetCaptureToFileSettings(COfflineCaptureSettings* settings, std::uint32_t batchSize);
    COfflineCaptureSettings& GetCaptureToFileSettings() { return *captureToFileSettings_; }

    CaptureMode GetCaptureMode() const { return mode_; }
    // Refused during a load.
    void SetCaptureMode(CaptureMode mode);
    void SetCaptureFilter(const CFrameFilter& filter, bool restart);
    // Compiles the text on the first open adapter, or for any Ethernet adapter when none is open; the
    // reason, in libpcap's words, when it does not.
    bool CheckBpfFilter(const std::string& bpf, std::string* reason = nullptr);
    // Leaves the chain running.
    void SetTrigger(const CFrameTrigger& trigger);
    // Threads that parse frames ahead of the processing worker, which keeps everything that depends on
    // earlier frames in frame order; 0 has the worker decode alone. Both give the same frames.
    static unsigned GetDefaultDecodeThreads();
    // The cores this process may run on: those of its affinity mask, which taskset or a cpuset narrows,
    // or all online ones when the mask cannot be read.
    static unsigned GetUsableCores();
    // Never one: a lone decode thread is slower than none.
    static unsigned GetDefaultDecodeThreads(unsigned cores);
    // The frames of the largest Ethernet size that the memory holds.
    static std::uint32_t GetDefaultInMemoryFrames(std::uint64_t availableBytes);
    void SetDecodeThreads(unsigned threads);
    unsigned GetDecodeThreads() const { return decodeThreads_; }

    // Decodes every stored frame again, without filter and trigger. Frames are numbered anew.
    void Reprocess(Pacing pacing = Pacing::AtOnce);

    // Sends every live frame out through the adapter, and processes it too, until the capture stops. An
    // adapter that is not open yet is opened and stays among the sources.
    void Retransmit(const std::string& adapterName);
    // Sends the stored frames from the first index up to the end index instead, as they were spaced.
    void Retransmit(const std::string& adapterName, std::uint32_t firstIndex, std::uint32_t endIndex,
                    std::uint32_t repeatCount);

    // These return when the frames are stored (paced ones: queued) or the user has stopped them. Every
    // failure is reported.
    FileErrorCode LoadFiles(std::span<const std::filesystem::path> paths, LoadMode mode = LoadMode::Append,
                            Pacing pacing = Pacing::AtOnce);
    FileErrorCode ImportFile(std::span<const std::filesystem::path> paths, LoadMode mode = LoadMode::Append,
                             Pacing pacing = Pacing::AtOnce, ImportObjectList importObjects = {});
    FileErrorCode LoadOpenedFiles(OpenedFiles opened, LoadMode mode, Pacing pacing = Pacing::AtOnce);

    // A failure is reported and leaves an earlier file whole. So does Cancel, which gives UnableToSave
    // without a message.
    FileErrorCode SaveFile(const std::filesystem::path& path) const;
    FileErrorCode ExportFile(const std::filesystem::path& path, int type) const;
    FileErrorCode SaveMarkedFrames(std::span<const FrameNumber> numbers,
                                   const std::filesystem::path& path) const;
    FileErrorCode SaveMarkedFramesAsRtp(std::span<const FrameNumber> numbers,
                                        const std::filesystem::path& path) const;

private:
    void BuildChain();
    void ResetStatistics();
    void StopSources();
    void DiscardWaitingFrames();
    // Stops the capture and moves the frames out, for a new chain to fill the store. Returns the old chain.
    std::unique_ptr<CFrameProcessorBase> RestartInto(CLayerStore& oldStore);
    void Feed(CPulledSource& source, CPulledSource::Until until);
    bool PrepareTransmitter(const std::string& adapterName, bool keepProcessing);
    void LoadFrames(CaptureFileList files, Pacing pacing);
    void MergeFrames(CaptureFileList files, Pacing pacing);

    CLayerStore store_;
    CFrameIndex index_;
    CCallKeyIndex callKeys_;
    CTrafficStatistics statistics_;
    CEventQueue queue_;
    std::vector<std::unique_ptr<CFrameSource>> sources_;
    AdapterSourceFactory adapterFactory_;
    // Before the chain, which writes by it.
    COfflineCaptureSettings ownCaptureToFileSettings_;
    COfflineCaptureSettings* captureToFileSettings_ = &ownCaptureToFileSettings_;
    std::uint32_t captureToFileBatchSize_ = kDefaultBatchSize;
    unsigned decodeThreads_ = GetDefaultDecodeThreads();
    std::unique_ptr<CFrameProcessorBase> chain_;
    CaptureMode mode_ = CaptureMode::Analysis;
    bool capturing_ = false;
    CPulledSource* feedingSource_ = nullptr;
    bool stopDeferred_ = false;
    // The chain sends frames on to an adapter.
    bool retransmitting_ = false;
    // The sources' count when the frames were last cleared.
    std::uint64_t lostBeforeClear_ = 0;
};

}  // namespace tamsor
