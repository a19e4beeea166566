#include "core/lumaro/StateController.h"

#include "core/lumaro/BundleManager.h"
#include "core/lumaro/GroupLoadProcess.h"
#include "core/lumaro/SceneInfo.h"
#include "core/lumaro/SceneLoadProcess.h"
#include "core/lumaro/StateInfo.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/EventSystem.h"

namespace dt {
namespace {

// A bundle scene loads only from a loaded bundle; without one its process would never finish.
bool CanLoad(const SceneInfoItem& item) {
    if (!item.IsBundleScene()) return true;
    BundleManager* bundles = BundleManager::Instance();
    return bundles && bundles->IsBundleLoaded(item.BundleName(), true);
}

std::shared_ptr<SceneLoadProcess> MakeSceneLoad(const SceneInfoItem& item, engine::LoadSceneMode mode) {
    if (!item.IsBundleScene()) return std::make_shared<BuildSceneLoadProcess>(item.SceneName(), mode);
    if (BundleManager* bundles = BundleManager::Instance())
        return bundles->GetLoadSceneProcess(item.BundleName(), item.SceneName(), mode);
    return std::make_shared<ActualBundleSceneLoadProcess>(item.BundleName(), item.SceneName(), mode);
}

}  // namespace

StateController::StateController() = default;
StateController::~StateController() = default;

void StateController::Awake() {
    ClaimInstance();
}

void StateController::Start() {
    mAnimator = GetComponent<engine::Animator>();
    if (!CurrentEventSystem) CurrentEventSystem = engine::ui::EventSystem::current();
}

engine::Animator* StateController::StateAnimator() {
    if (!mAnimator) mAnimator = GetComponent<engine::Animator>();
    return mAnimator.Get();
}

void StateController::SetState(const StateInfo* state_) {
    if (!state_) return;  // an exit animation that ends with nothing cached enters nothing
    if (mCurrentState && state_->StateSceneTag() == mCurrentState->StateSceneTag()) {
        SetStateInternal(state_);
        return;
    }
    const auto& scenes = state_->StateSceneTag()->SceneInfos();
    if (scenes.empty()) {
        DT_LOG_WARNING("StateController: state '{}' has no scenes to load; not entered", state_->StateName());
        return;
    }
    if (!CanLoad(scenes.front())) {
        // The screen stays usable rather than waiting for a load that cannot finish.
        DT_LOG_ERROR("StateController: bundle '{}' of state '{}' is not loaded; not entered",
                     scenes.front().BundleName(), state_->StateName());
        return;
    }
    // Started by the next frame step; a pending load of another SetState is replaced.
    mSingleLoadProc = MakeSceneLoad(scenes.front(), engine::LoadSceneMode::Single);
    mSingleLoadProc->SetAllowSceneActivation(true);
    mSceneState = state_;
}

void StateController::SetCachedState() {
    SetState(CachedState);
}

void StateController::SetStateInternal(const StateInfo* state_) {
    mPreviousState = mCurrentState;
    mCurrentState = state_;
    if (engine::Animator* animator = StateAnimator())
        animator->SetTrigger(state_->StateHash());
    else
        DT_LOG_ERROR("StateController: no Animator to enter state '{}'", state_->StateName());
}

void StateController::StartNextSceneLoad() {
    if (!NextSceneState) return;
    mMultiLoadProc = GroupLoadProcess::Create();
    for (const SceneInfoItem& item : NextSceneState->StateSceneTag()->SceneInfos()) {
        if (!CanLoad(item))
            DT_LOG_ERROR(
                "StateController: bundle '{}' of state '{}' is not loaded; the group load cannot finish",
                item.BundleName(), NextSceneState->StateName());
        mMultiLoadProc->Add(MakeSceneLoad(item, engine::LoadSceneMode::Additive));
    }
    mMultiLoadProc->SetAllowSceneActivation(false);
    mSceneCleaned = false;
}

float StateController::SceneLoadProgress() const {
    return mMultiLoadProc ? mMultiLoadProc->Progress() : -1.f;
}

void StateController::Update() {
    // A single-scene load takes precedence: the group load waits while one exists.
    if (mSingleLoadProc) {
        if (!mSingleLoadProc->IsStarted()) {
            mSingleLoadProc->Start();
        } else if (mSingleLoadProc->IsDone()) {
            mSingleLoadProc.reset();
            const StateInfo* waiting = mSceneState;
            mSceneState = nullptr;
            SetStateInternal(waiting);
        }
        return;
    }
    if (!mMultiLoadProc || !NextSceneState) return;
    if (!mMultiLoadProc->IsStarted()) {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        mLoaderScene = active;
        mMultiLoadProc->Start();
        return;
    }
    if (mMultiLoadProc->IsLoaded() && !mMultiLoadProc->IsDone()) {
        mMultiLoadProc->SetAllowSceneActivation(true);
        return;
    }
    if (!mMultiLoadProc->IsDone()) return;
    if (!mSceneCleaned) {
        // At once: the loading screen goes with its scene before the next state shows. The handle
        // (not the name) picks the very scene, even when a group scene shares its name.
        if (engine::Scene* loader = mLoaderScene.Get()) engine::World::Current().UnloadSceneNow(loader);
        mSceneCleaned = true;
        return;
    }
    mMultiLoadProc.reset();
    mSceneCleaned = false;
    const StateInfo* next = NextSceneState;
    NextSceneState = nullptr;
    SetStateInternal(next);
}

}  // namespace dt
