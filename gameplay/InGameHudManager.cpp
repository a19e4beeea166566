/*
 * Runs the in-mission HUD by turning taps, mission events and weapon changes into control layouts,
 * read-outs, pausing and the exit to a result. OnEnable subscribes to static events and OnDisable
 * unsubscribes, while Start finds the collaborators and sets the first layout. A tap enters
 * cbClickButton by object name, runs its action from a table and is then announced to outside
 * listeners. Pausing, the mission result and the slow-time power all write the one global time
 * scale, so a change to one must respect the others. Leaving means storing the next state in
 * StateController and firing the animator's exit trigger.
 */
#include "gameplay/InGameHudManager.h"

#include <cmath>

#include "core/InterruptHandler.h"
#include "core/SoundManager.h"
#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "data/ChapterDBManager.h"
#include "gameplay/CamHandler.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenFedUI.h"
#include "gameplay/UmbrellaMenu.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "services/adapters/IntestitialAdsHandler.h"

namespace dt {

void InGameHudManager::HudObjectContainer::Reflect(engine::RecordBuilder<HudObjectContainer>& r) {
    r.Field("_ButtonObject", &HudObjectContainer::_ButtonObject);
    r.Field("_HudObjectType", &HudObjectContainer::_HudObjectType);
}

// The strings are the registered names of the fields and handlers, so odd spellings such as
// _MagzineCounter count. Renaming a C++ member does not change its string, and changing a string
// cuts off whatever refers to the old name.
void InGameHudManager::Reflect(engine::TypeBuilder<InGameHudManager>& t) {
    using H = InGameHudManager;
    t.Field("_UmbrellaMenuRef", &H::_UmbrellaMenuRef);
    t.Field("_CrossHairGO", &H::_CrossHairGO);
    t.Field("_ScopeGO", &H::_ScopeGO);
    t.Field("_ScopeSlider", &H::_ScopeSlider);
    t.Field("_ScopeText", &H::_ScopeText);
    t.Field("_TimerText", &H::_TimerText);
    t.Field("_TargetText", &H::_TargetText);
    t.Field("_MagzineCounter", &H::_MagzineCounter);
    t.Field("_PauseScreenParent", &H::_PauseScreenParent);
    t.Field("_HUDScreenParent", &H::_HUDScreenParent);
    t.Field("_PauseButtonParent", &H::_PauseButtonParent);
    t.Field("_HudObjectContainerList", &H::_HudObjectContainerList);
    t.Field("_PowerButtonList", &H::_PowerButtonList);
    t.Field("_PowerCounterTextList", &H::_PowerCounterTextList);
    t.Field("_MaxSlowTime", &H::_MaxSlowTime);
    t.Field("_MaxPrecisionTime", &H::_MaxPrecisionTime);
    t.Field("_MaxTargetHintTime", &H::_MaxTargetHintTime);
    t.Field("mPrecisionMarkPrefab", &H::mPrecisionMarkPrefab);
    t.Field("mPolyCollider", &H::mPolyCollider);
    t.Message("cbClickButton", &H::cbClickButton);
    t.Message("cbScopeValueChange", &H::cbScopeValueChange);
    t.Message("OnUmBrellaButtonClicked", &H::OnUmBrellaButtonClicked);
    t.Message("HudOnUmbGunButtonClicked", &H::HudOnUmbGunButtonClicked);
    t.Message("ResumeGame", &H::ResumeGame);
}

// --- hooks ------------------------------------------------------------------------------------

void InGameHudManager::OnEnable() {
    UIScreen::OnEnable();
    // OnEvent is raised without the IsEmpty check that guards OnHudButtonClick and OnGamePause, so
    // this empty listener gives it a receiver while the screen is enabled.
    OnEvent.Add(this, [](HudEvent) {});
    // The HUD hears its own scope event, so the zoom text and sounds follow whoever raises it, not
    // just the slider.
    OnScopeValueChange.Add(this, [this](float v) { cbScopeValueChangeReceiver(v); });
    MissionManager::OnMissionEvent.Add(this, [this](MissionManager::MissionEvent e, engine::GameObject* go) {
        OnMissionEventResult(int(e), go);
    });
    MissionManager::OnMissionManagerTimerEvent.Add(
        this, [this](const std::string& s) { CbMissioManagerTimerEventreceiver(s); });
    UmbrellaMenu::OnUmbrellaButtonClickedEvent.Add(
        this, [this](WeaponType w, int k) { OnUmbrellaButtonClickedEventReceiver(w, k); });
    HeroScript::WeaponGun::OnBulletUsed.Add(this, [this](int n) { cbOnBulletUsedReceiver(n); });
    InterruptHandler::OnApplicationPauseEvent.Add(this, [this](bool p) { CbOnApplicationPause(p); });
}

// The events are static and the listeners capture this screen, so each Add in OnEnable needs its
// Remove here. A forgotten one would go on calling into a screen that is disabled or gone.
void InGameHudManager::OnDisable() {
    UIScreen::OnDisable();
    OnEvent.Remove(this);
    OnScopeValueChange.Remove(this);
    MissionManager::OnMissionEvent.Remove(this);
    MissionManager::OnMissionManagerTimerEvent.Remove(this);
    UmbrellaMenu::OnUmbrellaButtonClickedEvent.Remove(this);
    HeroScript::WeaponGun::OnBulletUsed.Remove(this);
    InterruptHandler::OnApplicationPauseEvent.Remove(this);
}

void InGameHudManager::Start() {
    mMissionManagerRef = MissionManager::Instance();
    mAnimator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    if (engine::GameObject* scope = _ScopeGO.Get()) scope->SetActive(false);
    mCamHandler = CamHandler::Instance();
    HeroRef();
    // This is a starting pool, not a limit: ShowPrecisionCircle adds a mark when more people are
    // visible than there are marks.
    InstantiatePrecesionMark(kPrecisionMarks);
    if (engine::GameObject* pause = _PauseScreenParent.Get()) pause->SetActive(false);
    // The pair leaves the HUD group inactive. InitHud, the last step of Start, shows it again only
    // if the hero is already in the aim state.
    ShowHudScreen();
    HideHudScreen();
    SetEnterAnimation();
    if (UmbrellaMenu* wheel = _UmbrellaMenuRef.Get()) wheel->HideUmBrella(false);
    UpdatePowerButtonTextData();
    UpdateTargetText();
    InitHud();
}

void InGameHudManager::Update() {
    UIScreen::Update();
    // PowerupUpdate is what ends a running power, restoring its button, the time scale, the marks
    // or the tint. It runs only while one of these flags is set, so a new timed power needs its
    // flag in this test.
    if (mSlowTimeFlag || mPrecisonFlag || mTargetHintFlag) PowerupUpdate();
}

// The cached reference is looked up again whenever it is empty, so a manager that was not there
// yet at Start is still found later. Callers must handle null.
MissionManager* InGameHudManager::Rules() {
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

HeroScript* InGameHudManager::HeroRef() {
    if (!mHeroRef) mHeroRef = engine::FindObjectOfType<HeroScript>(true);
    return mHeroRef.Get();
}

// --- groups and controls ----------------------------------------------------------------------

void InGameHudManager::ShowHudScreen() {
    if (auto* g = _HUDScreenParent.Get()) g->SetActive(true);
}

void InGameHudManager::HideHudScreen() {
    if (auto* g = _HUDScreenParent.Get()) g->SetActive(false);
}

// The counter is static, so it runs on across missions and HUD instances: showings 3, 6 and 9 ask
// for an ad. PauseGame keeps a separate count per screen.
void InGameHudManager::ShowPauseScreen() {
    ++count;
    if (count % 3 == 0)
        if (IntestitialAdsHandler* ads = IntestitialAdsHandler::instance()) ads->ShowInterstitialAd("");
    if (auto* g = _PauseScreenParent.Get()) g->SetActive(true);
}

void InGameHudManager::HidePauseScreen() {
    if (auto* g = _PauseScreenParent.Get()) g->SetActive(false);
}

// The flag and the crosshair swap take effect even in the tutorial mission, where
// OnGameStateChange returns early and leaves the other controls as they are.
void InGameHudManager::ShowScope() {
    mScopeFlag = true;
    if (auto* g = _CrossHairGO.Get()) g->SetActive(false);
    if (auto* g = _ScopeGO.Get()) g->SetActive(true);
    OnGameStateChange(HudGameState::Zoom);
}

// Closing the scope goes straight to the Shoot layout without looking at the current weapon, so it
// suits a hero who is holding a gun.
void InGameHudManager::HideScope() {
    mScopeFlag = false;
    if (auto* g = _CrossHairGO.Get()) g->SetActive(true);
    if (auto* g = _ScopeGO.Get()) g->SetActive(false);
    OnGameStateChange(HudGameState::Shoot);
}

// Despite its name this does not touch the crosshair object. It enables the camera rig's
// CameraStability, and HideCrossHair disables it.
void InGameHudManager::ShowCrosHair() {
    CamHandler* cam = mCamHandler ? mCamHandler.Get() : CamHandler::Instance();
    if (cam && cam->CameraStability()) cam->CameraStability()->SetEnabled(true);
}

void InGameHudManager::HideCrossHair() {
    CamHandler* cam = mCamHandler ? mCamHandler.Get() : CamHandler::Instance();
    if (cam && cam->CameraStability()) cam->CameraStability()->SetEnabled(false);
}

void InGameHudManager::ActivateScopeSlider(bool flag_) {
    if (auto* s = _ScopeSlider.Get()) s->interactable = flag_;
}

// A missing slider reads as 0, the value that cbScopeValueChangeReceiver takes as fully zoomed
// out.
float InGameHudManager::GetScopeValue() const {
    auto* s = _ScopeSlider.Get();
    return s ? s->value() : 0.f;
}

// The first entry of a kind wins, so a duplicate further down the list is never reached. An entry
// whose object reference is empty ends the search without the warning.
engine::GameObject* InGameHudManager::HudObject(HudObjects kind) {
    for (auto& c : _HudObjectContainerList)
        if (c._HudObjectType == kind) return c._ButtonObject.Get();
    DT_LOG_WARNING("InGameHudManager: no HUD object for {}; the control is left alone",
                   EngineEnumNames(kind)[size_t(kind)]);
    return nullptr;
}

void InGameHudManager::ShowHudObject(HudObjects kind) {
    if (engine::GameObject* g = HudObject(kind)) g->SetActive(true);
}

void InGameHudManager::HideHudObject(HudObjects kind) {
    if (engine::GameObject* g = HudObject(kind)) g->SetActive(false);
}

// Each state names all ten kinds of control, shown or hidden, so the result does not depend on the
// layout before it. A new kind has to be added to every state, or it keeps whatever visibility it
// had. Without a chapter database the mission is treated as an ordinary one.
void InGameHudManager::OnGameStateChange(HudGameState state_) {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (chapters && chapters->ISFTUEMission()) return;  // the tutorial drives the controls
    using O = HudObjects;
    auto show = [this](std::initializer_list<O> l) {
        for (O o : l) ShowHudObject(o);
    };
    auto hide = [this](std::initializer_list<O> l) {
        for (O o : l) HideHudObject(o);
    };
    switch (state_) {
        case HudGameState::Melee:
        case HudGameState::Throwable:
            show({O::GunButtonObject, O::CollectableObjects, O::SlowTimePower, O::TargetPower});
            hide({O::ZoomSlider, O::ShootButton, O::CrosshairObject, O::MagzineCountobject, O::PrecisionPower,
                  O::ReloadPower});
            break;
        case HudGameState::Shoot:
            show({O::GunButtonObject, O::CollectableObjects, O::ZoomSlider, O::ShootButton,
                  O::CrosshairObject, O::MagzineCountobject, O::SlowTimePower, O::TargetPower,
                  O::PrecisionPower, O::ReloadPower});
            break;
        case HudGameState::Zoom:
            show({O::ShootButton, O::ZoomSlider, O::SlowTimePower, O::TargetPower, O::PrecisionPower,
                  O::ReloadPower, O::MagzineCountobject});
            hide({O::GunButtonObject, O::CollectableObjects, O::CrosshairObject});
            break;
    }
}

void InGameHudManager::InitHud() {
    if (UmbrellaMenu* wheel = _UmbrellaMenuRef.Get()) wheel->UpdateWeaponButton();
    // Zero bullets used writes a full clip before the first shot.
    cbOnBulletUsedReceiver(0);
    HeroScript* hero = HeroRef();
    if (hero && hero->CurrWeapon()) {
        switch (hero->CurrWeapon()->Type()) {
            case WeaponType::Melee:
                OnGameStateChange(HudGameState::Melee);
                break;
            case WeaponType::Gun:
                OnGameStateChange(HudGameState::Shoot);
                break;
            case WeaponType::Throwable:
                OnGameStateChange(HudGameState::Throwable);
                break;
            // A utility weapon has no layout of its own, so the controls stay as they were.
            case WeaponType::Utility:
                break;
        }
    }
    // A hero who is already aiming gets the HUD group that Start hid, and the arrival steps are
    // run for the place where he stands: its reachable locations first, then the navigation
    // handler's arrival call.
    if (HeroAnimData::IsInAimState()) {
        ShowHudScreen();
        DirectionalNavigationHandler* nav = hero ? hero->DirNavHandler() : nullptr;
        if (ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr)
            at->ActivateReachableLocations();
        if (nav) nav->PlayerReachedAtDestination();
    }
}

void InGameHudManager::UpdateTargetText() {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    engine::ui::Text* text = _TargetText.Get();
    if (!chapters || !text) return;
    text->text = "TARGET: " + chapters->getTargetText(chapters->currentChapter, chapters->currentMissionIndex,
                                                      chapters->currentMission);
}

// --- buttons ----------------------------------------------------------------------------------

const std::vector<std::pair<std::string, InGameHudManager::Action>>& InGameHudManager::ButtonTable() {
    // The table holds member pointers rather than bound objects, so one static copy serves every
    // instance of the screen. The null action for the weapon toggle means that the HUD does
    // nothing itself and the tap only goes out through OnHudButtonClick.
    static const std::vector<std::pair<std::string, Action>> table{
        {BTN_NAME_CROUCH_TOGGLE, &InGameHudManager::CrouchClicked},
        {BTN_NAME_SHOOT, &InGameHudManager::ShootClicked},
        {BTN_NAME_WEAPON_TOGGLE, nullptr},
        {BTN_NAME_P_UP_PRECISION, &InGameHudManager::HandlePrecisionPower},
        {BTN_NAME_P_UP_SLOW_TIME, &InGameHudManager::HandleSlowTimePower},
        {BTN_NAME_P_UP_TARGET, &InGameHudManager::HandleTargetPower},
        {BTN_NAME_P_UP_RELOAD, &InGameHudManager::HandleReloadPower},
        {BTN_NAME_PAUSE, &InGameHudManager::PauseGame}};
    return table;
}

void InGameHudManager::CrouchClicked() {
    OnEvent.Raise(HudEvent::CrouchToggle);
}

void InGameHudManager::ShootClicked() {
    OnEvent.Raise(HudEvent::Shoot);
}

void InGameHudManager::cbClickButton(engine::GameObject* go_) {
    if (!go_) return;
    // The name is copied before the action runs, so the notification below does not have to read
    // the tapped object again after the action has changed the screen.
    std::string name = go_->name;
    for (const auto& [key, action] : ButtonTable())
        if (key == name && action) {
            (this->*action)();
            break;
        }
    // Listeners get every tapped name, including those with no action in the table, and they get
    // it after the HUD's own action has finished.
    if (!OnHudButtonClick.IsEmpty()) OnHudButtonClick.Raise(name);
}

// Moving the zoom slider also closes an open weapon wheel. The text and the sounds are not handled
// here but in cbScopeValueChangeReceiver, through the event.
void InGameHudManager::cbScopeValueChange() {
    OnScopeValueChange.Raise(GetScopeValue());
    if (UmbrellaMenu* wheel = _UmbrellaMenuRef.Get())
        if (wheel->IsUmbrellaShow()) wheel->HideUmBrella(false);
}

void InGameHudManager::OnUmBrellaButtonClicked() {
    UmbrellaMenu* wheel = _UmbrellaMenuRef.Get();
    if (!wheel) return;
    if (wheel->IsUmbrellaShow())
        wheel->HideUmBrella(true);
    else
        wheel->ShowUmBrella(true);
}

void InGameHudManager::HudOnUmbGunButtonClicked() {
    if (UmbrellaMenu* wheel = _UmbrellaMenuRef.Get()) wheel->OnUmbGunButtonClicked();
}

void InGameHudManager::cbScopeValueChangeReceiver(float value_) {
    // The slider value is rounded to whole hundredths, so 0.374 is shown as "37x".
    if (engine::ui::Text* t = _ScopeText.Get())
        t->text = std::to_string(int(std::lround(value_ * 100))) + "x";
    SoundManager* sound = SoundManager::Instance();
    // The zoom-in sound plays once when the value leaves 0 and is armed again only by a return to
    // 0. The values 0.2, 0.5, 0 give one zoom-in and one zoom-out, but each further 0 plays the
    // zoom-out again.
    if (value_ != 0) {
        if (!isSliderSoundPlayed) {
            if (sound) sound->PlaySFXSound(SoundManager::SFX::ZOOM_IN, false, 1);
            isSliderSoundPlayed = true;
        }
    } else {
        if (sound) sound->PlaySFXSound(SoundManager::SFX::ZOOM_OUT, false, 1);
        isSliderSoundPlayed = false;
    }
}

void InGameHudManager::cbOnBulletUsedReceiver(int bulletCount_) {
    engine::ui::Text* t = _MagzineCounter.Get();
    if (!t) return;
    // The clip size is a static float shared by the hero's weapon code. With a clip of 7 and 3
    // bullets used, the number before the slash is 4.
    float clip = HeroScript::HeroAttributes::sClip;
    t->text = std::to_string(int(clip) - bulletCount_) + "/" + engine::NumberFormat::ToString(clip);
}

void InGameHudManager::CbMissioManagerTimerEventreceiver(const std::string& text_) {
    engine::ui::Text* t = _TimerText.Get();
    if (!t) return;
    // The clock text may start disabled and is switched on by the first timer event.
    if (!t->enabled()) t->SetEnabled(true);
    t->text = text_;
}

void InGameHudManager::OnUmbrellaButtonClickedEventReceiver(WeaponType weaponType_, int) {
    switch (weaponType_) {
        case WeaponType::Melee:
            OnGameStateChange(HudGameState::Melee);
            break;
        case WeaponType::Throwable:
            OnGameStateChange(HudGameState::Throwable);
            break;
        case WeaponType::Gun:
            OnGameStateChange(HudGameState::Shoot);
            break;
        case WeaponType::Utility:
            break;
    }
}

// --- pause ------------------------------------------------------------------------------------

void InGameHudManager::SetAnimatorInUseSpeed(float speed_) {
    FpsHandler* fps = FpsHandler::Instance();
    engine::Animator* anim = nullptr;
    if (FpsHandler::IsFirstPersonViewOn() && fps)
        anim = fps->Anim();
    else if (HeroScript* hero = HeroRef())
        anim = hero->Anim();
    if (anim) anim->speed = speed_;
}

// A decided mission cannot be paused, because its time scale already belongs to the result.
// Listeners hear of the pause before time stops.
void InGameHudManager::PauseGame() {
    MissionManager* rules = Rules();
    if (rules && rules->GameOver()) return;
    if (!OnGamePause.IsEmpty()) OnGamePause.Raise(true);
    ++pauseClickCounter;
    DT_LOG_INFO("pauseClickCounter {}", pauseClickCounter);
    // The fifth pause of this screen asks for an ad and restarts the count. ShowPauseScreen below
    // counts on its own, so if both start at 0, the fifteenth pause makes both requests.
    if (pauseClickCounter > 4) {
        DT_LOG_INFO("pauseClickCounter inside {}", pauseClickCounter);
        pauseClickCounter = 0;
        if (IntestitialAdsHandler* ads = IntestitialAdsHandler::instance()) ads->ShowInterstitialAd("");
    }
    // While this flag is set, PowerupUpdate holds the slow-time clock, the back key resumes
    // instead of pausing, and an application pause does not pause a second time.
    mIsPauseScreenOn = true;
    HideHudScreen();
    ShowPauseScreen();
    engine::Time::timeScale = 0;
    if (CamHandler* cam = mCamHandler.Get()) cam->SetEnabled(false);
    SetAnimatorInUseSpeed(0);
}

void InGameHudManager::ResumeGame() {
    if (CamHandler* cam = mCamHandler.Get()) cam->SetEnabled(true);
    if (!OnGamePause.IsEmpty()) OnGamePause.Raise(false);
    // Slow time may still be running after a pause, so its 0.1 has to be put back. A plain 1 would
    // end the effect while its flag and timer carry on.
    engine::Time::timeScale = mSlowTimeFlag ? 0.1f : 1.f;
    mIsPauseScreenOn = false;
    ShowHudScreen();
    HidePauseScreen();
    SetAnimatorInUseSpeed(1);
}

// Back toggles the pause and returns no state to move to. Pausing goes through cbClickButton, so
// it works like a tap: the object must bear the pause button's name, and OnHudButtonClick
// listeners hear of it.
const StateInfo* InGameHudManager::BackState() {
    if (mIsPauseScreenOn)
        ResumeGame();
    else
        cbClickButton(_PauseButtonParent.Get());
    return nullptr;
}

// Coming back to the application does not resume the game; the player has to leave the pause
// screen. The flag test keeps a second pause from raising the event and the ad counts again.
void InGameHudManager::CbOnApplicationPause(bool pause_) {
    if (pause_ && !mIsPauseScreenOn) PauseGame();
}

// --- result and leaving -----------------------------------------------------------------------

void InGameHudManager::OnMissionEventResult(int missionEvent_, engine::GameObject*) {
    using E = MissionManager::MissionEvent;
    HeroScript* hero = HeroRef();
    DirectionalNavigationHandler* nav = hero ? hero->DirNavHandler() : nullptr;
    if (missionEvent_ == int(E::MissionSuccess)) {
        if (nav) nav->gameObject()->SetActive(false);
        engine::Time::timeScale = 0;
        SetExitAnimation(&UIScreenState::MissionWin);
        if (hero) hero->GoToCelebrationMode();
    } else if (missionEvent_ == int(E::MissionFail)) {
        if (nav) nav->gameObject()->SetActive(false);
        if (CamHandler* cam = mCamHandler ? mCamHandler.Get() : CamHandler::Instance())
            cam->SetEnabled(false);
        engine::Time::timeScale = 0;
        SetExitAnimation(&UIScreenState::MissionLose);
        // A hero caught running has his animator stopped as well, so the failed mission does not
        // leave him running on the spot.
        if (hero && HeroAnimData::IsInRunningState()) {
            if (engine::Animator* a = hero->Anim()) a->speed = 0;
            DT_LOG_INFO("OnMissionEventResult");
        }
    }
}

// Waits for five real seconds but counts only frames in which time is not frozen. Two seconds of
// play, a ten-second pause and three more seconds end the wait after fifteen. Slow time does not
// stretch it, because the delta is unscaled.
engine::Routine InGameHudManager::HandleMissionWin() {
    float waited = 0;
    while (waited < 5) {
        co_await engine::NextFrame{};
        if (engine::Time::timeScale != 0) waited += engine::Time::unscaledDeltaTime;
    }
    engine::Time::timeScale = 0;
    SetExitAnimation(&UIScreenState::MissionWin);
    if (HeroScript* hero = HeroRef()) hero->GoToCelebrationMode();
}

// Uses the same wait as HandleMissionWin, then stops the camera rig where the win starts the
// celebration.
engine::Routine InGameHudManager::HandleMissionLose() {
    float waited = 0;
    while (waited < 5) {
        co_await engine::NextFrame{};
        if (engine::Time::timeScale != 0) waited += engine::Time::unscaledDeltaTime;
    }
    if (CamHandler* cam = mCamHandler.Get()) cam->SetEnabled(false);
    engine::Time::timeScale = 0;
    SetExitAnimation(&UIScreenState::MissionLose);
}

// With a scene load the exit leads to the Loading state, and the real destination waits in
// NextSceneState. Without one the requested state is the exit's own target.
void InGameHudManager::LoadScreen(const StateInfo* screenState_, bool sceneLoad_) {
    const StateInfo* target = screenState_;
    if (sceneLoad_) {
        if (StateController* sc = StateController::Instance()) sc->NextSceneState = screenState_;
        target = &UIScreenState::Loading;
    }
    SetExitAnimation(target);
}

void InGameHudManager::SetEnterAnimation() {
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger(NameOf(initState));
}

// The target is stored before the trigger fires, so it is in place for whatever reads it when the
// exit animation runs. Nothing here changes the screen directly.
void InGameHudManager::SetExitAnimation(const StateInfo* state_) {
    if (StateController* sc = StateController::Instance()) sc->CachedState = state_;
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("Exit");
}

// --- IngameScreenFed --------------------------------------------------------------------------

void IngameScreenFed::Awake() {
    mInstance = this;
    mTweenFedUI = gameObject()->GetComponent<TweenFedUI>();
}

void IngameScreenFed::OnDestroy() {
    // Only the current instance clears the reference, so destroying an older fade after a newer
    // one has awoken leaves the newer one reachable.
    if (mInstance.Get() == this) mInstance = nullptr;
}

void IngameScreenFed::PlayFedInFedOut() {
    if (TweenFedUI* t = mTweenFedUI.Get()) {
        t->SetEnabled(true);
        // Resetting before playing makes a fade that is started again halfway begin from its
        // original values.
        t->ResetToOriginalValues();
        t->Play();
    }
}

}  // namespace dt
