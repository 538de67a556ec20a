// The "Media" tab of a call window: it measures and decodes the call's streams when the user looks at it,
// and serves the graphs that show them. Interface thread.
#pragma once

#include <memory>

#include "app/calls/media/stream_host.h"
#include "app/calls/media/voice_player.h"
#include "app/calls/window/call_page.h"
#include "app/widgets/help_topics.h"

namespace tamsor {

class CFrameView;
class CMediaBuild;
class CStreamGraphsDlg;

class CMediaPage : public CCallPage, public IStreamHost {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::CallMedia;

    CMediaPage(CFrameView* frameList, QWidget* parent, VoiceSinkFactory sinks = CreateAudioSink);
    ~CMediaPage() override;

    // Measures and decodes every stream of a new build of the call.
    void ShowCall(std::shared_ptr<const CBuiltCall> call) override;
    // Only that stream; the others keep what they had.
    void RebuildStream(std::uint16_t key);
    void Clear() override;
    void PrintPages(const PrintSection& section) override;

    CStreamGraphsDlg& Pane() const { return *pane_; }
    CMediaBuild* GetBuild() const { return build_.get(); }

    CStreamMediaInfo* FindStream(std::uint16_t key) override;
    void SelectFramesOfSamples(std::uint16_t key, std::int64_t first, std::int64_t last) override;
    FrameTransitions ComputeFrameTransitions(std::uint16_t key, std::int64_t start) override;
    void SaveStreamLog(std::uint16_t key) override;
    void RequestMediaBuild(std::uint16_t key) override { emit MediaBuildRequested(key); }
    void PrintMedia() override { GetPrintCommand()->trigger(); }
    void ShowContextHelp() override { emit HelpRequested(); }
    void RefreshCallFrames() override { emit RefreshRequested(); }
    QWidget* GetHostWindow() override { return window(); }

signals:
    void MediaBuildRequested(std::uint16_t key);
    void HelpRequested();

private:
    void Run(std::uint16_t key);

    CFrameView* frameList_;
    CStreamGraphsDlg* pane_;
    std::shared_ptr<const CBuiltCall> call_;
    std::unique_ptr<CMediaBuild> build_;
};

}  // namespace tamsor
