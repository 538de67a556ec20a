// The main window's associated-call windows: one for each call, keyed by the row that starts the call. The
// windows themselves are made and driven through CallWindowOps, which the call windows' code supplies; until
// then no call window can be opened. Interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "app/views/common/frame_item.h"
#include "engine/base/frame_time.h"

class QWidget;

namespace tamsor {

struct CallWindowOps {
    // May throw; the map then holds nothing for the call.
    std::function<QWidget*(FrameItemKey call, QWidget* owner)> create;
    // A slot of -1 leaves the window where it is; it is restored and raised all the same.
    std::function<void(QWidget* window, int slot, bool reposition)> cascadeAndShow;
    std::function<void(QWidget* window, TimeFormat format)> setTimeFormat;
    std::function<void(QWidget* window, double baseTime)> setBaseFrameTime;
    // The ladder preferences, and the call preferences that need the call's flow built again.
    std::function<void(QWidget* window)> applyLadderPreferences;
    std::function<void(QWidget* window)> rebuildCallFlow;
    // Clears "Select Signaling" and "Select Media", unless the window is busy building its flow.
    std::function<void(QWidget* window)> resetSelections;
    std::function<QString(QWidget* window)> title;
};

class CCallWindowMap : public QObject {
    Q_OBJECT

public:
    // The most windows that one merge menu lists.
    static constexpr std::size_t kMaxMergeTargets = 500;

    explicit CCallWindowMap(QWidget* owner);
    ~CCallWindowMap() override;

    void SetOps(CallWindowOps ops) { ops_ = std::move(ops); }

    // Raises the call's window, or opens one in the next cascade slot. Null when none could be made.
    QWidget* ShowAssociatedCall(FrameItemKey call);
    void CloseAssociatedCall(FrameItemKey call);
    void CloseAllAssociatedCalls();
    void Cascade();

    std::size_t GetCount() const { return windows_.size(); }
    QWidget* Find(FrameItemKey call) const;
    // The other windows that a window may merge, with their titles; at most kMaxMergeTargets.
    std::vector<std::pair<QString, QWidget*>> GetMergeTargets(const QWidget* window) const;

    void SetTimeFormat(TimeFormat format) const;
    void SetBaseFrameTime(double baseTime) const;
    void ApplyLadderPreferences() const;
    void RebuildCallFlows() const;
    void ResetSelections() const;

private:
    struct KeyOrder {
        bool operator()(const FrameItemKey& a, const FrameItemKey& b) const {
            return std::tie(a.frameNumber, a.itemIndex) < std::tie(b.frameNumber, b.itemIndex);
        }
    };

    // Each window that is still there, in the order of its call; nothing when the operation is missing.
    void ForEach(bool available, const std::function<void(QWidget*)>& action) const;
    static void Destroy(QWidget* window);

    QWidget* owner_;
    CallWindowOps ops_;
    std::map<FrameItemKey, QPointer<QWidget>, KeyOrder> windows_;
};

}  // namespace tamsor
