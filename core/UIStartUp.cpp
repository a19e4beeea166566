/*
 * Awake branches on the stored consent: either the consent panel is shown and its button continues
 * the launch, or HandleSceneLoad starts at once. That routine plays the start video if needed and
 * leaves through SetExitAnimation. Sign-in and the logo sequence run as separate coroutines beside
 * it, so neither holds up the exit. The logo sequence alternates with the animator, which calls
 * UpdateSprite and receives a trigger back, with mCounter as the shared position.
 */
#include "core/UIStartUp.h"

#include <cmath>

#include "core/UIScreenState.h"
#include "core/VideoAdapter.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/GameSocialAdapter.h"

namespace dt {

void UIStartUp::StartUpContainer::Reflect(engine::RecordBuilder<StartUpContainer>& b) {
    b.Field("_StartUpPrefab", &StartUpContainer::_StartUpPrefab);
    b.Field("_AnimType", &StartUpContainer::_AnimType);
    b.Field("_DisplayTime", &StartUpContainer::_DisplayTime);
}

void UIStartUp::Reflect(engine::TypeBuilder<UIStartUp>& t) {
    t.Field("_StartUpConatainerList", &UIStartUp::_StartUpConatainerList);
    t.Field("_CommonAnimtype", &UIStartUp::_CommonAnimtype);
    t.Field("_CommonTime", &UIStartUp::_CommonTime);
    t.Field("_UseCommonValues", &UIStartUp::_UseCommonValues);
    t.Field("consentScreen", &UIStartUp::consentScreen);
    t.Message("UpdateSprite", &UIStartUp::UpdateSprite);
    t.Message("ConsentButtonClicked", &UIStartUp::ConsentButtonClicked);
    t.Message("QuitButtonClicked", &UIStartUp::QuitButtonClicked);
    t.Message("PrivacyButtonClicked", &UIStartUp::PrivacyButtonClicked);
}

void UIStartUp::Awake() {
    UIScreen::Awake();
    // A key that was never written reads as 0 and counts as no consent.
    if (engine::PlayerPrefs::GetInt(kConsentKey, 0) <= 0)
        StartCoroutine(ShowConsentScreen());
    else
        StartCoroutine(HandleSceneLoad());
    engine::Log::Info("dtflogo caled...");
}

void UIStartUp::Start() {
    StartCoroutine(GPGSLogin());
    if (CommonAnalyticAdapter* analytics = CommonAnalyticAdapter::Instance())
        analytics->LogEventWithParams("Game Launch", std::nullopt);
    mAnim = GetComponent<engine::Animator>();
    // The list is rebuilt from the children in order, because ShowLogo addresses the logo holders
    // by position; reordering the children would put the logos on other objects.
    mResourceList.clear();
    for (const auto& child : gameObject()->childObjects()) mResourceList.emplace_back(child.get());
    UpdateDragpixelthreshold();
}

// No animation is played: the controller is switched to `state_` directly. NextSceneState is set
// first so that the loading screen already finds its destination.
void UIStartUp::SetExitAnimation(const StateInfo* state_) {
    StateController* controller = StateController::Instance();
    if (!controller) {
        DT_LOG_ERROR("UIStartUp: no StateController; the game cannot leave the start-up screen");
        return;
    }
    controller->NextSceneState = &UIScreenState::MainHome;
    controller->SetState(state_);
}

engine::Routine UIStartUp::ShowConsentScreen() {
    co_await engine::WaitForSeconds{kConsentDelaySeconds};
    if (engine::Transform* panel = consentScreen.Get())
        panel->gameObject()->SetActive(true);
    else
        DT_LOG_ERROR("UIStartUp: no consent panel to show");
}

// The consent is stored before the launch goes on, so the next start skips the panel.
void UIStartUp::ConsentButtonClicked() {
    engine::PlayerPrefs::SetInt(kConsentKey, 1);
    engine::PlayerPrefs::Save();  // integer preferences are flushed at every write
    HideConsentScreen();
    StartCoroutine(HandleSceneLoad());
}

void UIStartUp::QuitButtonClicked() {
    engine::Application::Quit();
}

void UIStartUp::PrivacyButtonClicked() {
    std::string url = engine::Settings::GetString(kPrivacyUrlSetting);
    if (url.empty()) {
        DT_LOG_ERROR("UIStartUp: the setting {} is empty; no privacy page to open", kPrivacyUrlSetting);
        return;
    }
    engine::Application::OpenURL(url);
}

void UIStartUp::HideConsentScreen() {
    if (engine::Transform* panel = consentScreen.Get()) panel->gameObject()->SetActive(false);
}

void UIStartUp::UpdateDragpixelthreshold() {
    StateController* controller = StateController::Instance();
    engine::ui::EventSystem* events = controller ? controller->CurrentEventSystem.Get() : nullptr;
    // The controller caches its event system in its own first frame, which may come after ours.
    if (!events) events = engine::ui::EventSystem::current();
    auto* canvas = GetComponentInParent<engine::ui::Canvas>(true);
    if (!events || !canvas) return;
    // The threshold grows with the canvas scale: a scale of 1.5 gives 30.72, cut to 30 pixels. The
    // check below rejects values that are not finite, negative or huge, for which the conversion
    // to int could be undefined or the threshold useless.
    float threshold = canvas->scaleFactor * kDragThresholdPerScale;
    if (std::isfinite(threshold) && threshold >= 0.f && threshold < 1e6f)
        events->pixelDragThreshold = static_cast<int>(threshold);
}

engine::Routine UIStartUp::GPGSLogin() {
    engine::Log::Info("Yesss login");
    co_await engine::WaitForSeconds{kLoginDelaySeconds};
    if (GameSocialAdapter* social = GameSocialAdapter::Instance()) social->Login(false, false);
}

engine::Routine UIStartUp::HandleSceneLoad() {
    // Three answers are possible. Only a definite "not completed" plays the video; a missing query
    // or a missing chapter database gives nullopt and goes straight to the exit.
    std::optional<bool> ftueDone = sFirstMission ? sFirstMission->IsAgentFirstFTUECompleted() : std::nullopt;
    if (ftueDone.has_value() && !*ftueDone) {
        if (VideoAdapter* video = VideoAdapter::Instance()) {
            video->PlayVideo(engine::sdk::VideoControlMode::Hidden, "");
            // The phone's player holds the game until the video ends; ours runs beside the frames.
            co_await engine::WaitWhile{[] {
                // The adapter is looked up again at each check, so the wait also ends if it
                // disappears during the video.
                VideoAdapter* v = VideoAdapter::Instance();
                return v && v->IsPlaying();
            }};
        } else {
            DT_LOG_ERROR("UIStartUp: no VideoAdapter; the start video is skipped");
        }
        // These waits also run when the video was skipped for lack of an adapter.
        co_await engine::EndOfFrame{};
        co_await engine::EndOfFrame{};
        co_await engine::WaitForSeconds{kAfterVideoSeconds};
    }
    SetExitAnimation(&UIScreenState::Loading);
}

void UIStartUp::UpdateSprite() {
    StartCoroutine(HandleAnimByClip());
}

// An index without a holder, a destroyed holder or one without an image leaves the picture
// unchanged.
void UIStartUp::ShowLogo(size_t element, const StartUpContainer& logo) {
    const auto* slot = engine::CheckedAt(mResourceList, int(element), "UIStartUp logo holder");
    engine::GameObject* holder = slot ? slot->Get() : nullptr;
    auto* image = holder ? holder->GetComponent<engine::ui::Image>() : nullptr;
    if (image) image->sprite = logo.StartUpSprite();
}

// One call handles one logo. With three logos, the first call shows logos 0 and 1, waits, moves
// mCounter to 1 and fires the transition. The third shows only logo 2, moves mCounter to 3 and
// fires nothing, which ends the sequence; further calls return at once.
engine::Routine UIStartUp::HandleAnimByClip() {
    const size_t count = _StartUpConatainerList.size();
    if (mCounter < 0 || static_cast<size_t>(mCounter) >= count) co_return;  // the sequence is over
    // The logo is copied because it is used again after the wait, when a reference into the list
    // might no longer be valid.
    const StartUpContainer logo = _StartUpConatainerList[mCounter];
    ShowLogo(0, logo);
    // The second holder gets the following logo in advance, so it is in place before the
    // transition starts.
    if (static_cast<size_t>(mCounter) + 1 < count) ShowLogo(1, _StartUpConatainerList[mCounter + 1]);
    co_await engine::WaitForSeconds{_UseCommonValues ? _CommonTime : logo.DisplayTime()};
    ++mCounter;
    if (static_cast<size_t>(mCounter) != count) {
        // _UseCommonValues replaces both the time and the transition of the single logo. The
        // trigger is the enum value's name, so the animator's parameters must match those names.
        Animtype transition = _UseCommonValues ? _CommonAnimtype : logo.AnimType();
        if (engine::Animator* anim = mAnim.Get()) anim->SetTrigger(engine::EnumName(transition));
    }
}

}  // namespace dt
