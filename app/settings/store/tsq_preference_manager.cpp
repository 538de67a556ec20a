#include "app/settings/store/tsq_preference_manager.h"

#include <utility>

#include "engine/base/engine_host.h"

namespace tamsor {

namespace {

CTsqPreferenceManager* livingManager = nullptr;

}  // namespace

CTsqPreferenceManager::CTsqPreferenceManager(StandIn) {
    SetDefaultsAll();
    LoadAll();
}

CTsqPreferenceManager::CTsqPreferenceManager() : CTsqPreferenceManager(StandIn()) {
    replaced_ = std::exchange(livingManager, this);
    if (replaced_) {
        CEngineHost::Current().ShowMessage(
            "The class CTsqPreferenceManager is not designed to be instantiated more than once!!!");
    }
}

CTsqPreferenceManager::~CTsqPreferenceManager() {
    SaveAll();
    livingManager = replaced_;
}

void CTsqPreferenceManager::SetDefaultsAll() {
    for (CPreferenceGroup* group : Groups()) {
        group->SetDefaults();
    }
}

void CTsqPreferenceManager::LoadAll() {
    for (CPreferenceGroup* group : Groups()) {
        group->Load();
    }
}

void CTsqPreferenceManager::SaveAll() {
    for (CPreferenceGroup* group : Groups()) {
        group->SaveQuietly();
    }
}

std::vector<CPreferenceGroup*> CTsqPreferenceManager::Groups() {
    return {&ladderControl, &decodeTreeView, &email,         &callList,     &frameList, &displayAsText,
            &memoryLimit,   &namingMap,      &hiddenOptions, &callMergeMap, &watchView, &jitterBuffer,
            &mediaColor,    &eModel,         &extProtocol,   &recentFiles};
}

CTsqPreferenceManager& thePreferences() {
    if (livingManager) {
        return *livingManager;
    }
    static auto* const standIn = new CTsqPreferenceManager(CTsqPreferenceManager::StandIn());
    return *standIn;
}

}  // namespace tamsor
