// FpsHandler: the first-person rig of a mission scene (arms and gun in front of the gameplay
// camera, with an animator of its own on unscaled time). The zoom slider brings the sight to the
// eye and narrows the field of view; Shoot fires through the screen centre; a reload, a crouch or a
// chosen node lowers the rig back to the third-person view. Rig states: Up, Aim, Scope, Shoot,
// Shoot0 (a shot while scoped), Down. The rig object is active only in the first-person view.
#pragma once

#include <cstdint>

#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

class CamHandler;
class DirectionalNavigationHandler;
class HeroScript;

namespace singleton {
// The copy recorded at creation; no search.
inline constexpr engine::SingletonPolicy kRecordedAtCreation{.lookup = engine::SingletonLookup::Stored,
                                                             .claim = engine::SingletonClaim::Latest};
}  // namespace singleton

class FpsHandler : public engine::Component,
                   public engine::SceneSingleton<FpsHandler, singleton::kRecordedAtCreation> {
    ENGINE_COMPONENT(FpsHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<FpsHandler>& t);

    enum class Interrupt : int { None = 0, Movement = 1, Reload = 2, Crouch = 3 };
    ENGINE_NESTED_ENUM(Interrupt, "None", "Movement", "Reload", "Crouch")

    struct AnimationData {
        static const int32_t HASH_AIM, HASH_UP, HASH_DOWN, HASH_SCOPE, HASH_SHOOT, HASH_ROLE;
        static const int32_t STATE_UP, STATE_AIM, STATE_DOWN, STATE_SCOPE, STATE_SHOOT, STATE_SHOOT_SCOPE;
    };

    // The same list as FpsHandlerSignals::OnScopeStateChange, which the NPCs hear.
    static inline engine::Event<bool>& OnScopeStateChange = FpsHandlerSignals::OnScopeStateChange;
    static int32_t sCurrState;

    engine::Ref<engine::GameObject> _Locator;
    engine::Ref<engine::GameObject> _LocatorBullte;
    engine::Ref<engine::Transform> _ScopeStateParentTrans;

    // The rig object is shown: the hero is in the first-person view.
    static bool IsFirstPersonViewOn();

    engine::Animator* Anim() const { return mAnim.Get(); }
    HeroScript* Hero() const { return mHero.Get(); }
    engine::Transform* HandWithSelectedGunTrans() const { return mHandWithSelectedGunTrans.Get(); }
    InGameHudManager* Hud();
    DirectionalNavigationHandler* DirNavHandler();
    // The gun's sight (transform 2 of the gun) and muzzle (transform 3), cached.
    engine::GameObject* Locator();
    engine::GameObject* Locator_Bullet();
    Interrupt CurrInterrupt() const { return currInterrupt; }
    bool IsOriginalPos() const { return mIsOriginalPos; }

    bool IsInAimState();
    void ShowScope();
    void HideScope();
    void RemoveFPSsettings();
    void AllignFPSHand();
    void ActiveGunRender(bool flag_);

    void cbHudEventReceiver(InGameHudManager::HudEvent event_);
    void cbScopeValueChangeReceiver(float value_);
    void cbLocationSelected(glm::vec3 point_);
    // Animation events of the rig's clips.
    void LockNextFire();
    void cbUnLockNextFire();
    void cbCheckForReload();
    void cbCheckForScopeValue();
    void cbGoToThirdPersonView();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::GameObject* GunTransformAt(int index_, const char* what_);
    engine::Transform* CameraTransform() const;

    engine::Ref<engine::Animator> mAnim;
    engine::Ref<InGameHudManager> mHud;
    engine::Ref<HeroScript> mHero;
    engine::Ref<CamHandler> mCam;
    engine::Ref<DirectionalNavigationHandler> mDirNavHandler;
    Interrupt currInterrupt = Interrupt::None;
    bool mIsOriginalPos = true;
    engine::Ref<engine::Transform> mHandWithSelectedGunTrans;
};

}  // namespace dt
