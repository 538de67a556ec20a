#include "app/frame/call_window_map.h"

#include <QWidget>
#include <exception>

namespace tamsor {

CCallWindowMap::CCallWindowMap(QWidget* owner) : QObject(owner), owner_(owner) {}

CCallWindowMap::~CCallWindowMap() {
    CloseAllAssociatedCalls();
}

QWidget* CCallWindowMap::ShowAssociatedCall(FrameItemKey call) {
    if (QWidget* window = Find(call)) {
        ops_.cascadeAndShow(window, -1, false);
        return window;
    }
    if (!ops_.create) {
        return nullptr;
    }
    QWidget* window = nullptr;
    try {
        window = ops_.create(call, owner_);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!window) {
        return nullptr;
    }
    ops_.cascadeAndShow(window, static_cast<int>(windows_.size()), true);
    windows_[call] = window;
    // A window that the user closes goes away by itself.
    connect(window, &QObject::destroyed, this, [this, call](QObject* gone) {
        // A widget says it goes before its pointers learn of it.
        if (const auto found = windows_.find(call);
            found != windows_.end() && (!found->second || found->second == gone)) {
            windows_.erase(found);
        }
    });
    return window;
}

void CCallWindowMap::CloseAssociatedCall(FrameItemKey call) {
    const auto found = windows_.find(call);
    if (found != windows_.end()) {
        QWidget* window = found->second;
        windows_.erase(found);
        Destroy(window);
    }
}

void CCallWindowMap::CloseAllAssociatedCalls() {
    // A window that closes may ask for its own removal; it finds the map already empty.
    auto windows = std::exchange(windows_, {});
    for (auto& [call, window] : windows) {
        Destroy(window);
    }
}

void CCallWindowMap::Destroy(QWidget* window) {
    if (window) {
        try {
            delete window;
        } catch (...) {
            // What a window does when it goes cannot keep the others open.
        }
    }
}

void CCallWindowMap::Cascade() {
    int slot = 0;
    ForEach(static_cast<bool>(ops_.cascadeAndShow),
            [&](QWidget* window) { ops_.cascadeAndShow(window, slot++, true); });
}

QWidget* CCallWindowMap::Find(FrameItemKey call) const {
    const auto found = windows_.find(call);
    return found != windows_.end() ? found->second.data() : nullptr;
}

std::vector<std::pair<QString, QWidget*>> CCallWindowMap::GetMergeTargets(const QWidget* window) const {
    std::vector<std::pair<QString, QWidget*>> targets;
    for (const auto& [call, other] : windows_) {
        if (other && other != window && targets.size() < kMaxMergeTargets) {
            targets.emplace_back(ops_.title ? ops_.title(other) : QString(), other);
        }
    }
    return targets;
}

void CCallWindowMap::SetTimeFormat(TimeFormat format) const {
    ForEach(static_cast<bool>(ops_.setTimeFormat),
            [&](QWidget* window) { ops_.setTimeFormat(window, format); });
}

void CCallWindowMap::SetBaseFrameTime(double baseTime) const {
    ForEach(static_cast<bool>(ops_.setBaseFrameTime),
            [&](QWidget* window) { ops_.setBaseFrameTime(window, baseTime); });
}

void CCallWindowMap::ApplyLadderPreferences() const {
    ForEach(static_cast<bool>(ops_.applyLadderPreferences), ops_.applyLadderPreferences);
}

void CCallWindowMap::RebuildCallFlows() const {
    ForEach(static_cast<bool>(ops_.rebuildCallFlow), ops_.rebuildCallFlow);
}

void CCallWindowMap::ResetSelections() const {
    ForEach(static_cast<bool>(ops_.resetSelections), ops_.resetSelections);
}

void CCallWindowMap::ForEach(bool available, const std::function<void(QWidget*)>& action) const {
    if (!available) {
        return;
    }
    for (const auto& [call, window] : windows_) {
        if (window) {
            action(window);
        }
    }
}

}  // namespace tamsor
