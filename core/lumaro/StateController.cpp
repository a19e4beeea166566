#include "core/lumaro/StateController.h"

#include <fmt/format.h>

#include "core/lumaro/BundleManager.h"
#include "core/lumaro/GroupLoadProcess.h"
#include "core/lumaro/SceneInfo.h"
#include "core/lumaro/SceneLoadProcess.h"
#include "core/lumaro/StateInfo.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/EventSystem.h"

namespace dt {
namespace {

// A scene that cannot load would leave its process pending for ever: a build scene missing from the
// content, or a bundle scene whose bundle is not loaded.
std::string WhyNot(const SceneInfoItem& item, const StateInfo& state) {
    if (!item.IsBundleScene()) {
        if (engine::Content::Has(engine::ContentKind::Scene, item.SceneName())) return {};
        return fmt::format("scene '{}' of state '{}' is not in the build", item.SceneName(),
                           state.StateName());
    }
    BundleManager* bundles = BundleManager::Instance();
    if (bundles && bundles->IsBundleLoaded(item.BundleName(), true)) return {};
    return fmt::format("bundle '{}' of state '{}' is not loaded", item.BundleName(), state.StateName());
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

std::string StateController::WhyNotLoadable(const StateInfo& state_, bool wholeGroup_) {
    const auto& scenes = state_.StateSceneTag()->SceneInfos();
    if (scenes.empty()) return fmt::format("state '{}' has no scenes to load", state_.StateName());
    for (const SceneInfoItem& item : scenes) {
        std::string why = WhyNot(item, state_);
        if (!why.empty() || !wholeGroup_) return why;
    }
    return {};
}

void StateController::SetState(const StateInfo* state_) {
    if (!state_) return;  // an exit animation that ends with nothing cached enters nothing
    // A move through the loading screen is refused here, before the menu is left, when the group
    // that the loading screen would load cannot load.
    if (NextSceneState && NextSceneState != state_) {
        std::string why = WhyNotLoadable(*NextSceneState, true);
        if (!why.empty()) {
            DT_LOG_ERROR("StateController: {}; not entered through '{}'", why, state_->StateName());
            NextSceneState = nullptr;
            KeepCurrentScreen();
            return;
        }
    }
    if (mCurrentState && state_->StateSceneTag() == mCurrentState->StateSceneTag()) {
        SetStateInternal(state_);
        return;
    }
    std::string why = WhyNotLoadable(*state_, false);
    if (!why.empty()) {
        DT_LOG_ERROR("StateController: {}; not entered", why);
        KeepCurrentScreen();
        return;
    }
    // Started by the next frame step; a pending load of another SetState is replaced.
    mSingleLoadProc =
        MakeSceneLoad(state_->StateSceneTag()->SceneInfos().front(), engine::LoadSceneMode::Single);
    mSingleLoadProc->SetAllowSceneActivation(true);
    mSceneState = state_;
}

void StateController::SetCachedState() {
    SetState(CachedState);
}

void StateController::SetStateInternal(const StateInfo* state_) {
    mPreviousState = mCurrentState;
    mCurrentState = state_;
    mAwaitingScreen = true;
    if (engine::Animator* animator = StateAnimator())
        animator->SetTrigger(state_->StateHash());
    else
        DT_LOG_ERROR("StateController: no Animator to enter state '{}'", state_->StateName());
}

void StateController::KeepCurrentScreen() {
    engine::ui::EventSystem* events = CurrentEventSystem.Get();
    if (!events || events->enabled()) return;  // no exit animation ran: the screen is as it was
    if (!mCurrentState) {
        events->SetEnabled(true);
        return;
    }
    // The screen played its exit: enter its state again for a fresh copy that takes input.
    mAwaitingScreen = true;
    if (engine::Animator* animator = StateAnimator()) animator->SetTrigger(mCurrentState->StateHash());
}

void StateController::LeaveLoading() {
    NextSceneState = nullptr;
    mMultiLoadProc.reset();
    mSceneCleaned = false;
    const StateInfo* back = mPreviousState;
    if (back && mCurrentState && back->StateSceneTag() != mCurrentState->StateSceneTag()) {
        SetState(back);
    } else if (engine::ui::EventSystem* events = CurrentEventSystem.Get()) {
        events->SetEnabled(true);
    }
}

void StateController::ScreenEntered(UIScreen* screen_) {
    CurrentUIScreenRef = screen_;
    if (screen_) mAwaitingScreen = false;
}

void StateController::CheckScreenlessState() {
    if (!mAwaitingScreen || !mCurrentState) return;
    engine::Animator* animator = StateAnimator();
    if (!animator) return;
    // Entered: its trigger was taken and the animator rests in the state of that name.
    if (animator->core().IsTriggerSet(mCurrentState->StateHash()) || animator->IsInTransition(0) ||
        !animator->GetCurrentAnimatorStateInfo(0).IsName(mCurrentState->StateName()))
        return;
    mAwaitingScreen = false;
    // No screen will play an enter animation that turns input on again after the last exit.
    CurrentUIScreenRef = nullptr;
    engine::ui::EventSystem* events = CurrentEventSystem.Get();
    if (events && !events->enabled()) {
        DT_LOG_DEBUG("StateController: state '{}' has no screen; input is on again",
                     mCurrentState->StateName());
        events->SetEnabled(true);
    }
}

void StateController::StartNextSceneLoad() {
    if (!NextSceneState) return;
    std::string why = WhyNotLoadable(*NextSceneState, true);
    if (!why.empty()) {
        DT_LOG_ERROR("StateController: {}; not entered", why);
        LeaveLoading();
        return;
    }
    mMultiLoadProc = GroupLoadProcess::Create();
    for (const SceneInfoItem& item : NextSceneState->StateSceneTag()->SceneInfos())
        mMultiLoadProc->Add(MakeSceneLoad(item, engine::LoadSceneMode::Additive));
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
    if (!mMultiLoadProc) CheckScreenlessState();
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
        engine::Scene* loader = mLoaderScene.Get();
        if (loader && !engine::World::Current().UnloadSceneNow(loader)) {
            // Only the loading scene is left: the group brought no scene of its own.
            DT_LOG_ERROR(
                "StateController: the loading scene '{}' could not be unloaded; state '{}' is not entered",
                loader->name, NextSceneState->StateName());
            LeaveLoading();
            return;
        }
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
