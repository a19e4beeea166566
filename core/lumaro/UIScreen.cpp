/*
 * Switches a screen's input off and on around its animations and popups, and turns Escape into a
 * move back. Animation and popup events arrive through subscriptions held from OnEnable to
 * OnDisable. Two switches work together: the screen's own canvas group, which also yields to
 * popups, and the controller's event system, which is shared between screens. The number of popups
 * shown is kept in the current World, so screens there see the same count.
 */
#include "core/lumaro/UIScreen.h"

#include "core/lumaro/AnimationState.h"
#include "core/lumaro/GameHooks.h"
#include "core/lumaro/PopupManager.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/StateInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"

namespace dt {
namespace {

struct PopupShownCount {
    int stacks = 0;
};

void SetEventSystemEnabled(bool enabled) {
    StateController* controller = StateController::Instance();
    if (!controller) return;
    if (engine::ui::EventSystem* es = controller->CurrentEventSystem.Get()) es->SetEnabled(enabled);
}

}  // namespace

void UIScreen::Reflect(engine::TypeBuilder<UIScreen>& t) {
    t.Field("initState", &UIScreen::initState);
    t.Field("_EnterAnimationType", &UIScreen::_EnterAnimationType);
    t.Field("_ExitAnimationType", &UIScreen::_ExitAnimationType);
}

std::string UIScreen::NameOf(AnimationType type_) {
    return engine::EnumName(type_, engine::EnumNames<AnimationType>()[0]);
}

std::string UIScreen::NameOf(AnimationStates state_) {
    return engine::EnumName(state_, engine::EnumNames<AnimationStates>()[0]);
}

UIScreen::UIScreen()
    : mTriggerExit(engine::StringToHash("mExit")), mTriggerEnter(engine::StringToHash("mEnter")) {}

void UIScreen::Awake() {
    mCanvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!mCanvasGroup)
        DT_LOG_WARNING("UIScreen '{}' has no CanvasGroup: its input cannot be switched off", name());
    // A screen made in the menus runs at normal speed even when a mission left time frozen or slow.
    const SceneInfo* normalSpeed = InstalledGameHooks().normalSpeedGroup;
    // The controller sets CurrentState before it fires the animator trigger, so this already sees
    // the state being entered. Groups match by address; with no normalSpeedGroup installed the
    // time scale is left alone.
    StateController* controller = StateController::Instance();
    if (normalSpeed && controller && controller->CurrentState() &&
        controller->CurrentState()->StateSceneTag() == normalSpeed)
        engine::Time::timeScale = 1.f;
}

void UIScreen::OnEnable() {
    // These events do not say which screen they concern, so an enabled screen reacts whichever
    // animation raised them. The handlers capture this and are keyed by it; OnDisable must remove
    // whatever is added here, or a later event could call into a destroyed screen.
    AnimationState::OnAnimationEnter.Add(this, [this] { cbOnEnterAnimationStarted(); });
    AnimationState::OnAnimationExit.Add(this, [this] { cbOnExitAnimationEnded(); });
    AnimationState::OnEnterAnimationStart.Add(this, [this] { VorcbOnEnterAnimationStarted(); });
    AnimationState::OnEnterAnimationEnd.Add(this, [this] { VorcbOnEnterAnimationEnded(); });
    AnimationState::OnExitAnimationStart.Add(this, [this] { VorcbOnExitAnimationStarted(); });
    AnimationState::OnExitAnimationEnd.Add(this, [this] { VorcbOnExitAnimationEnded(); });
    if (PopupManager* popups = PopupManager::Instance())
        popups->PopupShowEvent().Add(this, [this](bool shown) { cbPopShowEvent(shown); });
}

void UIScreen::OnDisable() {
    AnimationState::OnAnimationEnter.Remove(this);
    AnimationState::OnAnimationExit.Remove(this);
    AnimationState::OnEnterAnimationStart.Remove(this);
    AnimationState::OnEnterAnimationEnd.Remove(this);
    AnimationState::OnExitAnimationStart.Remove(this);
    AnimationState::OnExitAnimationEnd.Remove(this);
    // Every manager: the one found at enable time may not be the one found now.
    for (PopupManager* popups : engine::FindObjectsOfType<PopupManager>(true))
        popups->PopupShowEvent().Remove(this);
}

void UIScreen::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    PopupManager* popups = PopupManager::Instance();
    // A popup gets the key first. Otherwise the screen goes back only while its group takes input,
    // so a second Escape after DisableInput does not start another exit.
    bool popupTookIt = popups && popups->HandleBackButton();
    if (!popupTookIt && GetCanvasGroupInteractableStatus()) HandleBackButton();
}

void UIScreen::cbOnEnterAnimationEnded() {
    EnableInput();
}

void UIScreen::cbOnExitAnimationStarted() {
    DisableInput();
}

void UIScreen::VorcbOnEnterAnimationEnded() {
    EnableInput();
}

void UIScreen::VorcbOnExitAnimationStarted() {
    DisableInput();
}

void UIScreen::EnableInput() {
    // While a popup is shown the screen itself stays blocked, but the event system still comes on,
    // since the popup needs input too.
    if (engine::ui::CanvasGroup* group = mCanvasGroup.Get()) group->interactable = !IsPopupShown();
    SetEventSystemEnabled(true);
}

void UIScreen::DisableInput() {
    if (engine::ui::CanvasGroup* group = mCanvasGroup.Get()) group->interactable = false;
    // StateController::KeepCurrentScreen takes a disabled event system as the sign that an exit
    // has played; only then does it enter the current state again after a refused move.
    SetEventSystemEnabled(false);
}

void UIScreen::cbPopShowEvent(bool popUpShow_) {
    engine::ui::CanvasGroup* group = mCanvasGroup.Get();
    if (!group) return;
    // Both conditions matter: if one of two popups closes, a false event with the count still at 1
    // leaves the screen blocked. SetPopupShown(false) must therefore run before the last popup's
    // hide event, or the group stays off.
    group->interactable = !popUpShow_ && !IsPopupShown();
}

void UIScreen::HandleBackButton() {
    // Asked once per press: a screen's BackState may act (the HUD pauses or resumes in it).
    if (const StateInfo* back = BackState()) SetExitAnimation(back);
}

bool UIScreen::GetCanvasGroupInteractableStatus() const {
    // A screen without a group (a content mistake, logged at creation) still obeys popups.
    engine::ui::CanvasGroup* group = mCanvasGroup.Get();
    return group ? group->interactable : !IsPopupShown();
}

engine::ui::CanvasGroup* UIScreen::CanvasGroup() const {
    return mCanvasGroup.Get();
}

// Show, show, hide leaves 1, so a popup still counts as shown. An extra hide at 0 is ignored; a
// count of -1 would make the next show go unnoticed.
void UIScreen::SetPopupShown(bool shown_) {
    auto& count = engine::World::Current().Service<PopupShownCount>();
    if (shown_)
        ++count.stacks;
    else if (count.stacks > 0)
        --count.stacks;
}

bool UIScreen::IsPopupShown() {
    return engine::World::Current().Service<PopupShownCount>().stacks > 0;
}

}  // namespace dt
