// InGameHudManager: the in-mission HUD screen. This is its first slice: the HUD's static
// notifications, the HUD group shown and hidden around the hero's moves, the controls by kind, the
// pause and precision flags and the precision-mark pool that the hero and the mission rules read.
// The buttons, slider, timer text, power-ups and the hand-off to the result screens build on it.
#pragma once

#include <string>
#include <vector>

#include "gameplay/PrecisionMarkHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

class InGameHudManager : public engine::Component {
    ENGINE_COMPONENT(InGameHudManager, engine::Component)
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
    struct HudObjectContainer {
        HudObjects _HudObjectType = HudObjects::PrecisionPower;
        engine::Ref<engine::GameObject> _HudObject;
        static void Reflect(engine::RecordBuilder<HudObjectContainer>& r);
    };

    // Raised unconditionally (the HUD listens itself while enabled).
    static inline engine::Event<HudEvent> OnEvent;
    static inline engine::Event<float> OnScopeValueChange;
    static inline engine::Event<const std::string&> OnHudButtonClick;
    static inline engine::Event<bool> OnGamePause;

    engine::Ref<engine::GameObject> _HUDScreenParent;
    std::vector<HudObjectContainer> _HudObjectContainerList;

    void ShowHudScreen();
    void HideHudScreen();
    void ShowHudObject(HudObjects kind);
    void HideHudObject(HudObjects kind);

    bool IsPauseScreenOn() const { return mIsPauseScreenOn; }
    void SetIsPauseScreenOn(bool v) { mIsPauseScreenOn = v; }
    bool PrecisonFlag() const { return mPrecisonFlag; }
    void SetPrecisonFlag(bool v) { mPrecisonFlag = v; }
    std::vector<engine::Ref<PrecisionMarkHandler>>& PrecisionMarkList() { return mPrecisionMarkList; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void cbHudEvent(HudEvent) {}
    void cbOnScopeValueChange(float) {}
    bool mIsPauseScreenOn = false;
    bool mPrecisonFlag = false;
    std::vector<engine::Ref<PrecisionMarkHandler>> mPrecisionMarkList;
};

}  // namespace dt
