/*
 * Runs the first-person rig as a set of callbacks around one animator. Enabling the object puts
 * the rig on the hand node and subscribes it to the HUD and navigation events. The zoom callback
 * chooses the parenting and sets a trigger, then LateUpdate does the gradual movement while the
 * matching state plays; sCurrState and mIsOriginalPos carry the progress between them. Leaving
 * happens in two steps: an interrupt is recorded and the Down trigger set, and later
 * cbGoToThirdPersonView acts on that interrupt and deactivates the object.
 */
#include "gameplay/FpsHandler.h"

#include <functional>
#include <vector>

#include "data/CharDBManager.h"
#include "data/GameHeroManager.h"
#include "data/HeroIndividualData.h"
#include "gameplay/CamHandler.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "gameplay/TweenCameraBreadth.h"
#include "platform/engine/Checked.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/Renderer.h"

namespace dt {

using engine::Animator;
using AD = FpsHandler::AnimationData;

const int32_t AD::HASH_AIM = Animator::StringToHash("Aim");
const int32_t AD::HASH_UP = Animator::StringToHash("Up");
const int32_t AD::HASH_DOWN = Animator::StringToHash("Down");
const int32_t AD::HASH_SCOPE = Animator::StringToHash("Scope");
const int32_t AD::HASH_SHOOT = Animator::StringToHash("Shoot");
const int32_t AD::HASH_ROLE = Animator::StringToHash("Role");
// Triggers and states share names, so HASH_AIM and STATE_AIM hold the same number; the two sets
// only separate what is set from what is compared.
const int32_t AD::STATE_UP = Animator::StringToHash("Up");
const int32_t AD::STATE_AIM = Animator::StringToHash("Aim");
const int32_t AD::STATE_DOWN = Animator::StringToHash("Down");
const int32_t AD::STATE_SCOPE = Animator::StringToHash("Scope");
const int32_t AD::STATE_SHOOT = Animator::StringToHash("Shoot");
// The scoped shot is a state without a trigger of its own: HASH_SHOOT is set for both kinds of
// shot.
const int32_t AD::STATE_SHOOT_SCOPE = Animator::StringToHash("Shoot0");
// Static, so the value outlives a rig; between refreshes by LateUpdate or IsInAimState, readers
// see the last sampled state.
int32_t FpsHandler::sCurrState = Animator::StringToHash("Up");

namespace {
// In the camera's local space, 0.1 along its z axis; TransformPoint turns it into the world point
// the sight is brought to.
const glm::vec3 kEyePoint{0, 0, 0.1f};
}

void FpsHandler::Reflect(engine::TypeBuilder<FpsHandler>& t) {
    t.Field("_Locator", &FpsHandler::_Locator);
    t.Field("_LocatorBullte", &FpsHandler::_LocatorBullte);
    t.Field("_ScopeStateParentTrans", &FpsHandler::_ScopeStateParentTrans);
    t.Message("LockNextFire", &FpsHandler::LockNextFire);
    t.Message("cbUnLockNextFire", &FpsHandler::cbUnLockNextFire);
    t.Message("cbCheckForReload", &FpsHandler::cbCheckForReload);
    t.Message("cbCheckForScopeValue", &FpsHandler::cbCheckForScopeValue);
    t.Message("cbGoToThirdPersonView", &FpsHandler::cbGoToThirdPersonView);
}

// A missing instance counts as third person.
bool FpsHandler::IsFirstPersonViewOn() {
    FpsHandler* fps = Instance();
    return fps && fps->gameObject()->activeSelf();
}

// The instance must be recorded here because lookup never searches the scene, and Start then
// switches the object off.
void FpsHandler::Awake() {
    ClaimInstance();
    mAnim = gameObject()->GetComponent<Animator>();
}

void FpsHandler::Start() {
    // LateUpdate steps by unscaledDeltaTime, so the animator has to ignore the time scale too, or
    // clips and rig movement would run at different speeds in slow motion.
    if (Animator* a = mAnim.Get()) a->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    gameObject()->SetActive(false);
}

void FpsHandler::OnDestroy() {
    ReleaseInstance();
}

// Searches only while nothing is cached; a search that finds nothing is repeated on the next call,
// so callers must accept null.
InGameHudManager* FpsHandler::Hud() {
    if (!mHud) mHud = engine::FindObjectOfType<InGameHudManager>(true);
    return mHud.Get();
}

DirectionalNavigationHandler* FpsHandler::DirNavHandler() {
    if (!mDirNavHandler) mDirNavHandler = engine::FindObjectOfType<DirectionalNavigationHandler>(true);
    return mDirNavHandler.Get();
}

// Null when either the camera handler or its main camera is absent.
engine::Transform* FpsHandler::CameraTransform() const {
    CamHandler* cam = mCam.Get();
    return cam && cam->CameraMain() ? cam->CameraMain()->transform() : nullptr;
}

void FpsHandler::OnEnable() {
    // The rig is about to coincide with the hand, so a value left over from an earlier scoped
    // visit must not start a return movement.
    mIsOriginalPos = true;
    if (!mAnim) mAnim = gameObject()->GetComponent<Animator>();
    if (!mHero) mHero = HeroScript::Instance();
    if (!mCam) mCam = CamHandler::Instance();
    if (CamHandler* cam = mCam.Get()) mHandWithSelectedGunTrans = cam->HandWithGunTrans();
    if (engine::Transform* hand = mHandWithSelectedGunTrans.Get()) {
        transform()->SetParent(hand, false);
        transform()->SetLocalPosition(glm::vec3(0));
        transform()->SetLocalRotation(engine::Quaternion::identity);
    }
    // ShowScope switches the renderers off, and an earlier visit may have ended in that condition.
    ActiveGunRender(true);
    // The subscriptions are keyed by this, and OnDisable removes them with the same key; the
    // lambdas hold a raw pointer, so they must not outlive the rig.
    InGameHudManager::OnEvent.Add(this, [this](InGameHudManager::HudEvent e) { cbHudEventReceiver(e); });
    InGameHudManager::OnScopeValueChange.Add(this, [this](float v) { cbScopeValueChangeReceiver(v); });
    // Only a HUD found earlier is switched: the first entry keeps the slider as the editor set it.
    if (InGameHudManager* hud = mHud.Get()) hud->ActivateScopeSlider(true);
    DirectionalNavigationHandler::OnLocationSelected.Add(this,
                                                         [this](glm::vec3 p) { cbLocationSelected(p); });
    // The role is set before the Up trigger, so it is already in place when the animator acts on
    // the trigger.
    if (CharDBManager* chars = CharDBManager::Instance())
        if (Animator* a = mAnim.Get()) a->SetInteger(AD::HASH_ROLE, chars->currentRole);
    if (Animator* a = mAnim.Get()) a->SetTrigger(AD::HASH_UP);
}

void FpsHandler::OnDisable() {
    InGameHudManager::OnEvent.Remove(this);
    InGameHudManager::OnScopeValueChange.Remove(this);
    DirectionalNavigationHandler::OnLocationSelected.Remove(this);
    // Uses the cached reference instead of Hud(), so that switching off never starts a scene
    // search.
    if (InGameHudManager* hud = mHud.Get()) hud->ActivateScopeSlider(false);
}

// Also refreshes sCurrState. A blend in or out of Aim does not count as aiming, and without an
// animator the result is false and sCurrState keeps its value.
bool FpsHandler::IsInAimState() {
    Animator* a = mAnim.Get();
    if (!a) return false;
    sCurrState = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
    return sCurrState == AD::STATE_AIM && !a->IsInTransition(0);
}

// Samples the state once per frame, then clears the trigger belonging to the state now playing, so
// a request set twice cannot play that state again later. Only Aim and Scope move the rig.
void FpsHandler::LateUpdate() {
    Animator* a = mAnim.Get();
    if (!a) return;
    sCurrState = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
    float dt = engine::Time::unscaledDeltaTime;
    engine::Transform* hand = mHandWithSelectedGunTrans.Get();
    engine::Transform* anchor = _ScopeStateParentTrans.Get();
    engine::Transform* camT = CameraTransform();
    if (sCurrState == AD::STATE_UP) {
        a->ResetTrigger(AD::HASH_UP);
    } else if (sCurrState == AD::STATE_AIM) {
        a->ResetTrigger(AD::HASH_AIM);
        // False means the rig is still away from the hand. Each frame closes 20 * dt of the
        // remaining gap: at dt = 0.02 that is 0.4, so a gap of 0.1 becomes 0.06 and then 0.036.
        // Such steps never quite arrive, which is why a threshold ends them with a snap.
        if (!mIsOriginalPos && hand) {
            transform()->SetPosition(
                engine::Vector3::Lerp(transform()->position(), hand->position(), 20 * dt));
            transform()->SetRotation(
                engine::Quaternion::Lerp(transform()->rotation(), hand->rotation(), 20 * dt));
            // The anchor is measured, not the rig.
            if (anchor && engine::Vector3::Distance(anchor->position(), hand->position()) < 0.01f) {
                transform()->SetPositionAndRotation(hand->position(), hand->rotation());
                mIsOriginalPos = true;
            }
        }
    } else if (sCurrState == AD::STATE_DOWN) {
        a->ResetTrigger(AD::HASH_DOWN);
    } else if (sCurrState == AD::STATE_SCOPE) {
        a->ResetTrigger(AD::HASH_SCOPE);
        // The zoom callback has made the rig a child of the anchor, so moving the anchor carries
        // the gun along and brings its sight to the eye. At dt = 0.02 each frame closes 0.3 of the
        // gap; with the camera still, 0.1 falls below 0.01 on the seventh frame.
        if (mIsOriginalPos && anchor && camT) {
            glm::vec3 eye = camT->TransformPoint(kEyePoint);
            anchor->SetPosition(engine::Vector3::Lerp(anchor->position(), eye, 15 * dt));
            anchor->SetRotation(engine::Quaternion::Lerp(anchor->rotation(), camT->rotation(), 15 * dt));
            if (engine::Vector3::Distance(anchor->position(), eye) < 0.01f) {
                ShowScope();
                // Stops this block from running again and tells the Aim branch that there is a way
                // back to travel.
                mIsOriginalPos = false;
                // The rig has to leave the anchor before the anchor goes under the rig, otherwise
                // each would be the other's parent. From here the rig follows the camera.
                transform()->SetParent(camT, true);
                anchor->SetParent(transform(), true);
            }
        }
    } else if (sCurrState == AD::STATE_SHOOT || sCurrState == AD::STATE_SHOOT_SCOPE) {
        a->ResetTrigger(AD::HASH_SHOOT);
    }
}

// Sets the field of view on every change, but starts a movement only when the state calls for one.
// The caller may be the slider event or cbCheckForScopeValue.
void FpsHandler::cbScopeValueChangeReceiver(float value_) {
    CamHandler* cam = mCam ? mCam.Get() : CamHandler::Instance();
    if (cam) {
        float maxFov = cam->FirstPersonMaxFOV(), minFov = cam->FirstPersonMinFOV();
        // Zoom narrows the view linearly. With limits 60 and 20, sZoom 0.5 and a slider at 1, the
        // result is 60 - 40 * 0.5 * 1 = 40.
        float fov =
            value_ == 0 ? maxFov : maxFov - (maxFov - minFov) * HeroScript::HeroAttributes::sZoom * value_;
        cam->SetTargetFOV(fov);
    }
    Animator* a = mAnim.Get();
    if (value_ == 0) {
        // Already aiming, so a trigger set now would have nothing to do.
        if (sCurrState == AD::STATE_AIM) return;
        if (a) a->SetTrigger(AD::HASH_AIM);
        HideScope();
        // Starts the return to the hand, which LateUpdate carries out once the Aim state plays.
        mIsOriginalPos = false;
        return;
    }
    // In Scope a further slider move changes only the field of view, and in Down the rig is
    // already on its way out.
    if (sCurrState == AD::STATE_SCOPE || sCurrState == AD::STATE_DOWN) return;
    mIsOriginalPos = true;
    if (engine::Transform* anchor = _ScopeStateParentTrans.Get()) {
        // An earlier scoping may have left the anchor under the rig, so it is detached before the
        // rig becomes its child. Placing it on the sight first makes the sight the point that
        // LateUpdate moves to the eye.
        anchor->SetParent(nullptr, true);
        if (engine::GameObject* sight = Locator())
            anchor->SetPositionAndRotation(sight->transform()->position(), sight->transform()->rotation());
        transform()->SetParent(anchor, true);
    }
    if (a) a->SetTrigger(AD::HASH_SCOPE);
}

// Applies the current slider value as if it had just changed. With the rig in Up, 0.5 goes on to
// Scope and 0 to Aim.
void FpsHandler::cbCheckForScopeValue() {
    if (InGameHudManager* hud = Hud()) cbScopeValueChangeReceiver(hud->GetScopeValue());
}

// Called by LateUpdate once the sight has reached the eye. HideScope undoes these four steps one
// by one, so a step added here needs its counterpart there.
void FpsHandler::ShowScope() {
    if (InGameHudManager* hud = Hud()) hud->ShowScope();
    if (!OnScopeStateChange.IsEmpty()) OnScopeStateChange.Raise(true);
    ActiveGunRender(false);
    if (DirectionalNavigationHandler* nav = DirNavHandler()) nav->TurnOffArrowGraphic();
}

void FpsHandler::HideScope() {
    if (InGameHudManager* hud = Hud()) hud->HideScope();
    if (!OnScopeStateChange.IsEmpty()) OnScopeStateChange.Raise(false);
    ActiveGunRender(true);
    if (DirectionalNavigationHandler* nav = DirNavHandler()) nav->TurnOnArrowGraphic();
}

// Switches renderers instead of objects, so the animator and LateUpdate keep running while the gun
// is hidden.
void FpsHandler::ActiveGunRender(bool flag_) {
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(flag_);
}

void FpsHandler::cbHudEventReceiver(InGameHudManager::HudEvent event_) {
    using E = InGameHudManager::HudEvent;
    if (event_ == E::CrouchToggle) {
        // Only notes the wish to crouch; the hero crouches in cbGoToThirdPersonView, after the rig
        // has been lowered.
        currInterrupt = Interrupt::Crouch;
        RemoveFPSsettings();
        return;
    }
    if (event_ != E::Shoot) return;
    Animator* a = mAnim.Get();
    HeroScript* hero = mHero.Get();
    // A press during a blend is dropped, not queued; the same holds for each test below.
    if (!a || !hero || a->IsInTransition(0)) return;
    if (!hero->CurrWeapon() || hero->CurrWeapon()->Type() != WeaponType::Gun) return;
    if (!HeroAnimData::IsInAimState()) return;
    if (sCurrState == AD::STATE_SHOOT || sCurrState == AD::STATE_SHOOT_SCOPE) return;
    // An empty gun just ignores the press here; cbCheckForReload is what starts the reload.
    if (hero->Gun()->IsRequiredReload()) return;
    hero->Shoot();
    MissionManager* rules = hero->MissionManagerRef();
    // Read after Shoot, so a success brought about by this very shot is seen. The rig then skips
    // the shot animation and recoil and only closes an open scope. No mission manager counts as no
    // success.
    if (!(rules && rules->MissionSuccess())) {
        a->SetTrigger(AD::HASH_SHOOT);
        if (CamHandler* cam = mCam.Get()) cam->PlayRecoil();
    } else if (sCurrState == AD::STATE_SCOPE || sCurrState == AD::STATE_SHOOT_SCOPE) {
        HideScope();
    }
}

// Stops the camera sway during a shot. Repeated shots are held off by the state tests in
// cbHudEventReceiver, not here.
void FpsHandler::LockNextFire() {
    DT_LOG_INFO("Shoot Lock Established");
    if (CamHandler* cam = mCam.Get())
        if (TweenCameraBreadth* sway = cam->CameraStability()) sway->SetEnabled(false);
}

void FpsHandler::cbUnLockNextFire() {
    DT_LOG_INFO("Shoot Lock Released");
    if (CamHandler* cam = mCam.Get())
        if (TweenCameraBreadth* sway = cam->CameraStability()) sway->SetEnabled(true);
}

void FpsHandler::cbCheckForReload() {
    HeroScript* hero = mHero.Get();
    if (!hero) return;
    MissionManager* rules = hero->MissionManagerRef();
    bool over = rules && rules->GameOver();
    bool gun = hero->CurrWeapon() && hero->CurrWeapon()->Type() == WeaponType::Gun;
    // A finished mission takes precedence over an empty gun: the hero is switched to melee and no
    // reload begins.
    if (gun && hero->Gun()->IsRequiredReload() && !over) {
        RemoveFPSsettings();
        currInterrupt = Interrupt::Reload;
        // Turns the sway back on here, without relying on a release event from the interrupted
        // clip.
        cbUnLockNextFire();
    } else if (over) {
        hero->cbUmbrellaMenuEventReceiver(WeaponType::Melee, kNoWeaponSubType);
    }
}

// Begins the way out and leaves the rest to cbGoToThirdPersonView. A scoped rig is put on the hand
// in one step, because LateUpdate does not move it in the Down state.
void FpsHandler::RemoveFPSsettings() {
    InGameHudManager* hud = Hud();
    if (hud && hud->ScopeFlag()) {
        engine::Transform* camT = CameraTransform();
        if (engine::Transform* anchor = _ScopeStateParentTrans.Get()) anchor->SetParent(transform(), true);
        transform()->SetParent(camT, true);
        if (engine::Transform* hand = mHandWithSelectedGunTrans.Get())
            transform()->SetPositionAndRotation(hand->position(), hand->rotation());
        HideScope();
    }
    if (Animator* a = mAnim.Get()) a->SetTrigger(AD::HASH_DOWN);
}

// The chosen point is ignored. Movement has no branch of its own in cbGoToThirdPersonView; it only
// tells readers of CurrInterrupt why the rig is being lowered.
void FpsHandler::cbLocationSelected(glm::vec3) {
    RemoveFPSsettings();
    currInterrupt = Interrupt::Movement;
}

// Carries out the delayed reload or crouch, hands hero and camera back, and deactivates the rig
// last, since that ends its subscriptions.
void FpsHandler::cbGoToThirdPersonView() {
    HeroScript* hero = mHero ? mHero.Get() : HeroScript::Instance();
    if (hero) {
        if (currInterrupt == Interrupt::Reload) {
            if (Animator* ha = hero->Anim()) ha->SetTrigger(HeroAnimData::TRIGGER_RELOAD);
            if (InGameHudManager* hud = Hud())
                hud->HideHudObject(InGameHudManager::HudObjects::GunButtonObject);
        } else if (currInterrupt == Interrupt::Crouch) {
            hero->Crouch();
        }
    }
    // Cleared so that the next exit does not repeat this reload or crouch.
    currInterrupt = Interrupt::None;
    if (hero) hero->GoToThirdPersonView();
    if (CamHandler* cam = mCam ? mCam.Get() : CamHandler::Instance()) cam->GoToThirdPersonView();
    gameObject()->SetActive(false);
}

// Numbers the gun's transforms depth first, with the gun itself as 0. For a gun with children A
// and B, where A has a child A1, the order is gun, A, A1, B, so index 2 is A1. Adding or
// reordering nodes in the model shifts these numbers.
engine::GameObject* FpsHandler::GunTransformAt(int index_, const char* what_) {
    GameHeroManager* heroes = GameHeroManager::Instance();
    engine::GameObject* model = heroes ? heroes->CurrSelected() : nullptr;
    HeroIndividualData* data = model ? model->GetComponentInChildren<HeroIndividualData>(true) : nullptr;
    engine::GameObject* gun =
        data ? data->GetDyniamicTypeOriginalObject(HeroIndividualData::DynamicObjectType::Gun) : nullptr;
    if (!gun) {
        DT_LOG_ERROR("FpsHandler: no gun on the current hero model for the {}", what_);
        return nullptr;
    }
    std::vector<engine::Transform*> order;
    // A std::function, captured by reference, lets the lambda call itself.
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        order.push_back(t);
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
    };
    walk(gun->transform());
    engine::Transform* const* at = engine::CheckedAt(order, index_, what_);
    return at ? (*at)->gameObject() : nullptr;
}

// A reference already assigned through the reflected field wins over the lookup. A failed lookup
// is not remembered, so the next call tries again.
engine::GameObject* FpsHandler::Locator() {
    if (!_Locator) _Locator = GunTransformAt(2, "FpsHandler gun sight (transform 2)");
    return _Locator.Get();
}

engine::GameObject* FpsHandler::Locator_Bullet() {
    if (!_LocatorBullte) _LocatorBullte = GunTransformAt(3, "FpsHandler gun muzzle (transform 3)");
    return _LocatorBullte.Get();
}

// Brings the sight to the eye at once, without the gradual approach of LateUpdate, and leaves the
// rig parented to the anchor.
void FpsHandler::AllignFPSHand() {
    engine::Transform* anchor = _ScopeStateParentTrans.Get();
    engine::Transform* camT = CameraTransform();
    engine::GameObject* sight = Locator();
    engine::GameObject* muzzle = Locator_Bullet();
    if (!anchor || !camT || !sight) return;
    anchor->SetParent(nullptr, true);
    anchor->SetPositionAndRotation(sight->transform()->position(), sight->transform()->rotation());
    transform()->SetParent(anchor, true);
    anchor->SetPositionAndRotation(camT->TransformPoint(kEyePoint), camT->rotation());
    // Lowers the rig by the height of the sight over the muzzle: local heights 0.08 and 0.03 give
    // 0.05. Without a muzzle the full 0.08 is used.
    float drop =
        sight->transform()->localPosition().y - (muzzle ? muzzle->transform()->localPosition().y : 0.f);
    anchor->SetPosition(anchor->position() - engine::Vector3::up * drop);
}

}  // namespace dt
