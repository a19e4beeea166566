// InGameHudManager: the in-mission HUD screen (the "HUD" screen state). It dispatches the HUD
// buttons by the tapped object's name, raises the four notifications through which the mission
// hears the HUD, switches the controls' layouts per weapon state, writes the zoom read-out, the
// clip counter, the clock and the target line, pauses and resumes (with two interstitial
// cadences), runs the four power-ups and the precision marks, and turns the mission's result into
// the move to "MissionWin" or "MissionLose" with time frozen.
#pragma once

#include <string>
#include <vector>

#include "core/lumaro/UIScreen.h"
#include "gameplay/PrecisionMarkHandler.h"
#include "gameplay/WeaponTypes.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/ui/Text.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class PolygonCollider2D;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace dt {

class CamHandler;
class HeroScript;
class MissionManager;
class MissionNpc;
class StateInfo;
class UmbrellaMenu;

class InGameHudManager : public UIScreen {
    ENGINE_COMPONENT(InGameHudManager, UIScreen)
    static void Reflect(engine::TypeBuilder<InGameHudManager>& t);

    enum class HudEvent : int {
        CrouchToggle = 0,
        Shoot = 1,
        WeaponChange = 2,
        ScopeToggle = 3,
        PauseClick = 4,
        Precision = 5,
        SlowTime = 6,
        Target = 7,
        Reload = 8
    };
    ENGINE_NESTED_ENUM(HudEvent, "CrouchToggle", "Shoot", "WeaponChange", "ScopeToggle", "PauseClick",
                       "Precision", "SlowTime", "Target", "Reload")
    enum class HudObjects : int {
        PrecisionPower = 0,
        TargetPower = 1,
        SlowTimePower = 2,
        ReloadPower = 3,
        ZoomSlider = 4,
        ShootButton = 5,
        CrosshairObject = 6,
        CollectableObjects = 7,
        GunButtonObject = 8,
        MagzineCountobject = 9
    };
    ENGINE_NESTED_ENUM(HudObjects, "PrecisionPower", "TargetPower", "SlowTimePower", "ReloadPower",
                       "ZoomSlider", "ShootButton", "CrosshairObject", "CollectableObjects",
                       "GunButtonObject", "MagzineCountobject")
    enum class HudGameState : int { Melee = 0, Shoot = 1, Zoom = 2, Throwable = 3 };
    ENGINE_NESTED_ENUM(HudGameState, "Melee", "Shoot", "Zoom", "Throwable")
    enum class PowerUpType : int { PRECISION = 0, SLOWTIME = 1, TARGET = 2, RELOAD = 3 };
    ENGINE_NESTED_ENUM(PowerUpType, "PRECISION", "SLOWTIME", "TARGET", "RELOAD")

    struct HudObjectContainer {
        engine::Ref<engine::GameObject> _ButtonObject;
        HudObjects _HudObjectType = HudObjects::PrecisionPower;
        engine::GameObject* ButtonObject() const { return _ButtonObject.Get(); }
        HudObjects HudObjectType() const { return _HudObjectType; }
        static void Reflect(engine::RecordBuilder<HudObjectContainer>& r);
    };

    static constexpr const char* BTN_NAME_CROUCH_TOGGLE = "CrouchToggle";
    static constexpr const char* BTN_NAME_SHOOT = "ShootButton";
    static constexpr const char* BTN_NAME_WEAPON_TOGGLE = "GunChange";
    static constexpr const char* BTN_NAME_SCOPE_TOGGLE = "ZoomToggle";
    static constexpr const char* BTN_NAME_PAUSE = "PauseButton";
    static constexpr const char* BTN_NAME_P_UP_PRECISION = "PowerupPrecision";
    static constexpr const char* BTN_NAME_P_UP_SLOW_TIME = "PowerupSlowTime";
    static constexpr const char* BTN_NAME_P_UP_TARGET = "PowerupTarget";
    static constexpr const char* BTN_NAME_P_UP_RELOAD = "PowerupReload";
    static constexpr int kPrecisionMarks = 5;
    // Layer of the crowd's bodies: a precision ray that hits it is not blocked.
    static constexpr int kCrowdLayer = 11;

    // OnEvent and OnScopeValueChange are raised unconditionally (the HUD listens itself).
    static inline engine::Event<HudEvent> OnEvent;
    static inline engine::Event<float> OnScopeValueChange;
    static inline engine::Event<const std::string&> OnHudButtonClick;
    static inline engine::Event<bool> OnGamePause;

    engine::Ref<UmbrellaMenu> _UmbrellaMenuRef;
    engine::Ref<engine::GameObject> _CrossHairGO, _ScopeGO;
    engine::Ref<engine::ui::Slider> _ScopeSlider;
    engine::Ref<engine::ui::Text> _ScopeText, _TimerText, _TargetText, _MagzineCounter;
    engine::Ref<engine::GameObject> _PauseScreenParent, _HUDScreenParent, _PauseButtonParent;
    std::vector<HudObjectContainer> _HudObjectContainerList;
    // Power-ups.
    std::vector<engine::Ref<engine::ui::Button>> _PowerButtonList;
    std::vector<engine::Ref<engine::ui::Text>> _PowerCounterTextList;
    float _MaxSlowTime = 5, _MaxPrecisionTime = 10, _MaxTargetHintTime = 10;
    engine::TemplateRef mPrecisionMarkPrefab;
    engine::Ref<engine::ui::PolygonCollider2D> mPolyCollider;

    void ShowHudScreen();
    void HideHudScreen();
    void ShowPauseScreen();
    void HidePauseScreen();
    void ShowScope();
    void HideScope();
    void ShowCrosHair();
    void HideCrossHair();
    void ActivateScopeSlider(bool flag_);
    float GetScopeValue() const;
    void ShowHudObject(HudObjects kind);
    void HideHudObject(HudObjects kind);
    void OnGameStateChange(HudGameState state_);
    void InitHud();
    void PauseGame();
    void ResumeGame();
    void LoadScreen(const StateInfo* screenState_, bool sceneLoad_);
    void UpdateTargetText();

    HeroScript* HeroRef();
    engine::ui::Text* TimerText() const { return _TimerText.Get(); }
    void SetTimerText(engine::ui::Text* t) { _TimerText = t; }
    bool ScopeFlag() const { return mScopeFlag; }
    bool IsPauseScreenOn() const { return mIsPauseScreenOn; }
    void SetIsPauseScreenOn(bool v) { mIsPauseScreenOn = v; }
    bool PrecisonFlag() const { return mPrecisonFlag; }
    void SetPrecisonFlag(bool v) { mPrecisonFlag = v; }
    std::vector<engine::Ref<PrecisionMarkHandler>>& PrecisionMarkList() { return mPrecisionMarkList; }
    int PauseClickCounter() const { return pauseClickCounter; }
    // Pause groups shown since the application started.
    static int PauseGroupCount() { return count; }
    bool SlowTimeRunning() const { return mSlowTimeFlag; }
    bool TargetHintRunning() const { return mTargetHintFlag; }

    // Editor-bound handlers.
    void cbClickButton(engine::GameObject* go_);
    void cbScopeValueChange();
    void OnUmBrellaButtonClicked();
    void HudOnUmbGunButtonClicked();

    // Power-ups.
    void HandlePrecisionPower();
    void HandleSlowTimePower();
    void HandleTargetPower();
    void HandleReloadPower();
    void PrecisionUsed();
    void SlowtimeUsed();
    void TargetUsed();
    void ReloadUsed();
    void powerUpUsedEvent(const std::string& powerUpName, int powerupCount);
    void UpdatePowerButtonTextData();
    void EnablePowerButton(PowerUpType powerType_, bool enable_);
    void PowerupUpdate();
    void InstantiatePrecesionMark(int maxNumber_);
    bool ShowPrecisionCircle(MissionNpc* h, int currIndex);

    engine::Routine HandleMissionWin();
    engine::Routine HandleMissionLose();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void SetEnterAnimation() override;
    void SetExitAnimation(const StateInfo* state_) override;
    const StateInfo* BackState() override;

private:
    using Action = void (InGameHudManager::*)();
    // name -> action, built once per run; always run on the screen that was tapped.
    static const std::vector<std::pair<std::string, Action>>& ButtonTable();
    void ShootClicked();
    void CrouchClicked();
    void cbScopeValueChangeReceiver(float value_);
    void OnMissionEventResult(int missionEvent_, engine::GameObject* go_);
    void CbMissioManagerTimerEventreceiver(const std::string& text_);
    void OnUmbrellaButtonClickedEventReceiver(WeaponType weaponType_, int subType_);
    void cbOnBulletUsedReceiver(int bulletCount_);
    void CbOnApplicationPause(bool pause_);
    void SetAnimatorInUseSpeed(float speed_);
    // Uses one unit of a stock: false (nothing changed) below 1.
    bool SpendPowerUp(PowerUpType type_);
    engine::GameObject* HudObject(HudObjects kind);
    MissionManager* Rules();

    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<MissionManager> mMissionManagerRef;
    engine::Ref<CamHandler> mCamHandler;
    engine::Ref<HeroScript> mHeroRef;
    bool mIsPauseScreenOn = false;
    bool mScopeFlag = false;
    int pauseClickCounter = 0;
    static inline int count = 0;
    bool isSliderSoundPlayed = false;
    bool mSlowTimeFlag = false, mPrecisonFlag = false, mTargetHintFlag = false;
    float mSlowTimer = 0, mStartTime = 0, mPrecisionTimer = 0, mTargetHintTimer = 0;
    std::vector<engine::Ref<PrecisionMarkHandler>> mPrecisionMarkList;
    engine::Ref<MissionNpc> mSelectedForPrecisionAttack;
    int usedPrecision = 0, usedSlowtime = 0, usedTarget = 0, usedReload = 0;
};

// IngameScreenFed: a full-screen fade of the HUD (TweenFedUI on its object). Its static instance
// is the last one created and reads none once that one is gone.
class IngameScreenFed : public engine::Component {
    ENGINE_COMPONENT(IngameScreenFed, engine::Component)
    static IngameScreenFed* Instance() { return mInstance.Get(); }
    void PlayFedInFedOut();
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<IngameScreenFed> mInstance;
    engine::Ref<class TweenFedUI> mTweenFedUI;
};

}  // namespace dt
