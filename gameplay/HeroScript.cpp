/*
 * Drives the hero through a mission: it builds the weapon records, switches between them, resolves
 * shots, melee and throws, and returns the borrowed model when the mission is left. Awake loads
 * the attributes from which Start sizes the gun's clip, and Start then equips melee through the
 * same path the weapon menu uses. Melee and throws work in steps: a Register method picks the
 * person and starts the attack, and later callbacks, several of them bound by name in Reflect,
 * finish it. MissionManager's success and game-over flags decide which follow-up steps run.
 */
#include "gameplay/HeroScript.h"

#include <cmath>

#include "core/SavedData.h"
#include "core/SoundManager.h"
#include "core/UIMissionResult.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "data/GameHeroManager.h"
#include "data/HeroIndividualData.h"
#include "gameplay/BulletTravel.h"
#include "gameplay/FpsHands.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/Locator.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "gameplay/ThrowableTravel.h"
#include "gameplay/UmbrellaMenu.h"
#include "platform/engine/Checked.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/Renderer.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

using HudObjects = InGameHudManager::HudObjects;
using DynamicObject = HeroIndividualData::DynamicObjectType;

void HeroScript::MeleeRandomUpgradeWeight::Reflect(engine::RecordBuilder<MeleeRandomUpgradeWeight>& r) {
    // The string is the key under which the stored data holds the list, so its spelling has to
    // match that data and not the dictionary.
    r.Field("_MelleRandomWeight", &MeleeRandomUpgradeWeight::_MelleRandomWeight);
}

void HeroScript::Reflect(engine::TypeBuilder<HeroScript>& t) {
    t.Field("_MeleeRandomWeightUpgradeList", &HeroScript::_MeleeRandomWeightUpgradeList);
    // The messages are found by these strings at run time, so renaming a method needs no change to
    // its string, while changing a string cuts off whatever sends it.
    t.Message("cbThrowEventReceiver", &HeroScript::cbThrowEventReceiver);
    t.Message("cbSetupForMeleeAttack", &HeroScript::cbSetupForMeleeAttack);
    t.Message("BulletFier", &HeroScript::BulletFier);
    t.Message("cbCheckForMeleeMissionSuccess", &HeroScript::cbCheckForMeleeMissionSuccess);
    t.Message("cbGoToStartLocation", &HeroScript::cbGoToStartLocation);
    t.Message("cbGoToFirstPersonView", &HeroScript::cbGoToFirstPersonView);
    t.Message("cbObjectPullInOver", &HeroScript::cbObjectPullInOver);
    t.Message("cbObjectPullOutOver", &HeroScript::cbObjectPullOutOver);
    t.Message("cbAnticipationOver", &HeroScript::cbAnticipationOver);
    t.Message("cbLandingOver", &HeroScript::cbLandingOver);
    t.Message("StandAndAim", &HeroScript::StandAndAim);
    t.Message("GoToCelebrationFinalMode", &HeroScript::GoToCelebrationFinalMode);
}

// --- weapon records ---------------------------------------------------------------------------

void HeroScript::WeaponGun::Update() {
    // Counts rounds used, not rounds left, and stops at the clip size. With a clip of 8, the
    // eighth call raises 8 and a ninth changes nothing and raises no event until ReloadClip sets
    // the count back.
    if (mBulletUsedCnt >= mClipSize) return;
    ++mBulletUsedCnt;
    if (!OnBulletUsed.IsEmpty()) OnBulletUsed.Raise(mBulletUsedCnt);
}

void HeroScript::WeaponGun::ReloadClip() {
    mBulletUsedCnt = 0;
    if (!OnBulletUsed.IsEmpty()) OnBulletUsed.Raise(0);
}

// The queue holds the objects waiting to be used, while cnt is the stock reported to listeners.
// They differ while an object is in the hand: after three pick-ups and one AddToRightHand, the
// queue has two entries and cnt is still 3. Throw is what brings cnt down to 2.
int HeroScript::WeaponThrowable::Add(engine::GameObject* go_) {
    mThrowableQueue.emplace_back(go_);
    ++cnt;
    if (!OnWeaponThrowableUpdateEvent.IsEmpty()) OnWeaponThrowableUpdateEvent.Raise(mThrowableType, cnt);
    return cnt;
}

int HeroScript::WeaponThrowable::Minus() {
    --cnt;
    if (!OnWeaponThrowableUpdateEvent.IsEmpty()) OnWeaponThrowableUpdateEvent.Raise(mThrowableType, cnt);
    return cnt;
}

void HeroScript::WeaponThrowable::AddToRightHand(HeroIndividualData* model_) {
    // A second call while something is held does nothing, so switching away from this weapon and
    // back keeps the same object in the hand instead of using up another from the queue.
    if (mIsAddedToRightHand) return;
    engine::Transform* attach = nullptr;
    if (model_)
        if (auto* props = model_->gameObject()->GetComponentInChildren<PickablePropsPositionData>(true)) {
            // The attach point depends on the kind of throwable and on the model. Without a model,
            // a props component or an entry for this kind, attach stays null and the object is
            // activated where it is, yet still counts as held.
            auto it = props->ThrowablePropDict().find(mThrowableType);
            if (it != props->ThrowablePropDict().end()) attach = it->second.Get();
        }
    while (!mThrowableQueue.empty() && !mThrowableQueue.front()) mThrowableQueue.pop_front();
    // Objects destroyed since they were picked up have just been dropped from the front of the
    // queue, so the front entry is alive if one remains. With none left the held flag stays false
    // and a later call can try again.
    if (mThrowableQueue.empty()) {
        DT_LOG_WARNING("HeroScript: no {} left to take in the hand", engine::EnumName(mThrowableType));
        return;
    }
    mGO = mThrowableQueue.front();
    mThrowableQueue.pop_front();
    engine::GameObject* go = mGO.Get();
    go->SetActive(true);
    if (attach) {
        // Clearing the local position and rotation after parenting snaps the object exactly onto
        // the attach point. In glm's quaternion constructor w comes first, so (1, 0, 0, 0) is no
        // rotation.
        go->transform()->SetParent(attach, false);
        go->transform()->SetLocalPosition(glm::vec3(0));
        go->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    mIsAddedToRightHand = true;
}

void HeroScript::WeaponThrowable::Throw(engine::Transform* target_, bool missionSuccess_) {
    // The stock drops before the object leaves, so listeners already see the new count, and it
    // drops even if the held object has been destroyed in the meantime.
    Minus();
    // The flight itself belongs to the thrown object; the hand is empty from here on.
    if (engine::GameObject* go = mGO.Get()) {
        if (auto* travel = go->GetComponent<ThrowableTravel>()) {
            travel->Throw(target_, mThrowableType, missionSuccess_);
        } else {
            // Fallback for an object without ThrowableTravel: it is detached with its world pose
            // kept and put straight at the target, with no flight. Without a target it stays where
            // the hand released it.
            go->transform()->SetParent(nullptr, true);
            if (target_) go->transform()->SetPosition(target_->position());
        }
    }
    mGO = nullptr;
    // Lets the next AddToRightHand take a fresh object from the queue; if the flag stayed set,
    // that call would return at once and leave the hand empty.
    mIsAddedToRightHand = false;
}

int HeroScript::WeaponUtility::Add() {
    // Unlike throwables, utility items have no queue of objects behind them; the count alone is
    // the stock.
    ++cnt;
    if (!OnWeaponUtilityUpdateEvent.IsEmpty()) OnWeaponUtilityUpdateEvent.Raise(mUtilityType, cnt);
    return cnt;
}

int HeroScript::WeaponUtility::Minus() {
    --cnt;
    if (!OnWeaponUtilityUpdateEvent.IsEmpty()) OnWeaponUtilityUpdateEvent.Raise(mUtilityType, cnt);
    return cnt;
}

// --- rig --------------------------------------------------------------------------------------

void HeroScript::Awake() {
    ClaimInstance();
    mAnim = gameObject()->GetComponent<engine::Animator>();
    mAgent = gameObject()->GetComponent<engine::NavMeshAgent>();
    CharDBManager* chars = CharDBManager::Instance();
    // Without the character data nothing below runs: the animator is not frozen and the attributes
    // keep the values they had.
    if (!chars) return;
    if (auto* a = mAnim.Get()) a->speed = 0;  // frozen until Play
    HeroAttributes::sPower = chars->GetStatValue(Stats::GUN_POWER);
    // Target practice gets a clip of 100000, large enough that the count in WeaponGun::Update does
    // not reach it in ordinary play.
    HeroAttributes::sClip = TargetPracticeRunning() ? 100000.f : chars->GetStatValue(Stats::GUN_CLIPSIZE);
    HeroAttributes::sRange = chars->GetStatValue(Stats::GUN_RANGE);
    HeroAttributes::sZoom = chars->GetStatValue(Stats::GUN_ZOOM);
    // As designed, the stability and melee upgrades do not reach the mission.
    HeroAttributes::sStability = 1;
    HeroAttributes::sMeleePower = 200;
}

void HeroScript::Start() {
    // Has to come before Model() is read further down, because Model() looks for the model among
    // this object's children.
    if (GameHeroManager* heroes = GameHeroManager::Instance())
        heroes->TakeOutFromOriginalParent(transform(), !ChapterDBManager::Instance());
    mGun =
        std::make_unique<WeaponGun>(WeaponType::Gun, WeaponGun::GunTypes::Pistol, int(HeroAttributes::sClip));
    mMelee = std::make_unique<WeaponMelee>(WeaponType::Melee);
    // The dictionary holds plain pointers; mGun and mMelee own the records, so an entry is valid
    // only as long as its owner is not replaced.
    mWeaponDict[WeaponType::Gun] = mGun.get();
    mWeaponDict[WeaponType::Melee] = mMelee.get();
    HeroIndividualData* model = Model();
    if (engine::Animator* a = mAnim.Get()) {
        if (model && !model->GetAvatar().name.empty()) a->SetAvatar(model->GetAvatar().name);
        a->applyRootMotion = true;
    }
    if (model) model->DeactivateDynamicObject(DynamicObject::Gun);
    // Uses the menu's own path so that the animator, the model and the listeners all start out
    // agreeing on melee. It needs mMelee to exist already, because the method ends by reading the
    // type of mCurrWeapon.
    cbUmbrellaMenuEventReceiver(WeaponType::Melee, kNoWeaponSubType);
    // Both states get the same value, so a comparison of the two finds no change at the start.
    if (auto* a = mAnim.Get()) sCurrState = sPreState = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
    // The true also takes in inactive renderers, so parts that are switched on later are already
    // on layer 13.
    for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        r->gameObject()->SetLayer(13);
    // Restarts the animator on the new avatar.
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
}

void HeroScript::OnEnable() {
    // Handlers are keyed by this, and OnDisable has a matching Remove for each one. The pairing
    // matters because Start switches the object off and on again: a handler left behind would run
    // twice, or run on a destroyed hero.
    InGameHudManager::OnEvent.Add(this, [this](InGameHudManager::HudEvent e) { cbHudEvent(int(e)); });
    InGameHudManager::OnScopeValueChange.Add(this, [this](float v) { cbOnScopeValueChange(v); });
    UmbrellaMenu::OnUmbrellaButtonClickedEvent.Add(
        this, [this](WeaponType w, int p) { cbUmbrellaMenuEventReceiver(w, p); });
    MissionManager::OnMissionEvent.Add(this, [](MissionManager::MissionEvent, engine::GameObject*) {});
    UIMissionResult::OnLeaveMission.Add(this, [this] { GiveBackModel(); });
    GameHeroManager::OnHeroModelReturnEvent.Add(this, [this] {
        // A held throwable is parented to an attach point on the model, so it is destroyed here;
        // otherwise it would travel back with the model and turn up in the hand later.
        for (auto& [kind, w] : mThrowableWeaponDict)
            if (engine::GameObject* held = w->GO()) engine::Destroy(held);
    });
    EnableMoves();
}

void HeroScript::OnDisable() {
    InGameHudManager::OnEvent.Remove(this);
    InGameHudManager::OnScopeValueChange.Remove(this);
    UmbrellaMenu::OnUmbrellaButtonClickedEvent.Remove(this);
    MissionManager::OnMissionEvent.Remove(this);
    GameHeroManager::OnHeroModelReturnEvent.Remove(this);
    UIMissionResult::OnLeaveMission.Remove(this);
    DisableMoves();
}

// The mission is left: the first-person hands give the props back to the model and the model goes
// back to its manager, which outlives the mission's scenes (it would go with them otherwise).
void HeroScript::GiveBackModel() {
    for (auto* hands : engine::FindObjectsOfType<FPSIndividualData>(true)) hands->UnloadDynamicObjectTOFps();
    GameHeroManager* heroes = GameHeroManager::Instance();
    // The model is handed over only if it is still under this object, so a second call after it
    // has gone back does nothing.
    if (heroes && Model()) heroes->GetBackToOriginalParent(false);
}

void HeroScript::OnDestroy() {
    ReleaseInstance();
}

bool HeroScript::TargetPracticeRunning() {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    // No ChapterDBManager counts as not being in target practice.
    return chapters && chapters->IsTargetPracticePlay();
}

HeroIndividualData* HeroScript::Model() const {
    // Searches afresh on each call, inactive children included, and returns null once the model
    // has been given back, so callers check the result.
    return gameObject()->GetComponentInChildren<HeroIndividualData>(true);
}

MissionManager* HeroScript::MissionManagerRef() {
    // The reference is looked up again whenever it is empty, so a manager that appears later is
    // still found; until then callers get null and treat the mission rules as absent.
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

InGameHudManager* HeroScript::InGameHudManagerInstance() {
    // The search covers the whole scene, so the result is kept; it repeats on each call only while
    // no HUD has been found.
    if (!mInGameHudManager) mInGameHudManager = engine::FindObjectOfType<InGameHudManager>(true);
    return mInGameHudManager.Get();
}

engine::Camera* HeroScript::CameraMain() const {
    return engine::Camera::main();
}

int HeroScript::GunTypeOfCareer() const {
    CharDBManager* chars = CharDBManager::Instance();
    // Pistol is the answer both without character data and for an unlisted role, so PARAM_GUN_TYPE
    // gets a defined value either way.
    if (!chars) return int(WeaponGun::GunTypes::Pistol);
    switch (chars->currentRole) {
        case int(Roles::COP):
            return int(WeaponGun::GunTypes::Pistol);
        case int(Roles::ROUGE):
            return int(WeaponGun::GunTypes::ShotGun);
        case int(Roles::AGENT):
            return int(WeaponGun::GunTypes::Sniper);
        default:
            return int(WeaponGun::GunTypes::Pistol);
    }
}

HeroScript::WeaponGun* HeroScript::Gun() const {
    return mGun.get();
}

// --- weapon switch ----------------------------------------------------------------------------

void HeroScript::cbUmbrellaMenuEventReceiver(WeaponType type_, int param_) {
    engine::Animator* anim = mAnim.Get();
    HeroIndividualData* model = Model();
    InGameHudManager* hud = InGameHudManagerInstance();
    // First half of a switch: the old weapon is put away before the new one is looked up. The null
    // test covers the first call, when nothing is equipped yet.
    if (mCurrWeapon) {
        if (mCurrWeapon->Type() == WeaponType::Throwable) {
            if (model)
                model->DeactivateThrowableObject(
                    static_cast<WeaponThrowable*>(mCurrWeapon)->GetThrowableType());
        } else if (mCurrWeapon->Type() == WeaponType::Gun) {
            if (hud) hud->HideHudObject(HudObjects::CrosshairObject);
            if (model) model->DeactivateDynamicObject(DynamicObject::Gun);
        }
    }
    switch (type_) {
        case WeaponType::Throwable: {
            auto it = mThrowableWeaponDict.find(ThrowableType(param_));
            if (it == mThrowableWeaponDict.end()) {
                DT_LOG_ERROR("HeroScript: no throwable of kind {} was picked up; the melee weapon stays",
                             param_);
                // Falls back by calling itself with Melee, a case that looks nothing up, so it
                // cannot recurse again. mCurrWeapon has not changed yet, so the put-away step
                // above runs a second time on the same weapon.
                return cbUmbrellaMenuEventReceiver(WeaponType::Melee, kNoWeaponSubType);
            }
            mCurrWeapon = it->second.get();
            if (anim) {
                anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 1);
                anim->SetInteger(HeroAnimData::PARAM_THROWABLE_TYPE, param_);
            }
            if (model) model->ActivateThrowableObject(ThrowableType(param_));
            // Puts an object in the hand at once, so the throw callback finds one there; if one is
            // still held from an earlier switch, that one is kept.
            it->second->AddToRightHand(model);
            break;
        }
        case WeaponType::Utility: {
            auto it = mUtilityWeaponDict.find(UtilityType(param_));
            if (it == mUtilityWeaponDict.end()) {
                DT_LOG_ERROR("HeroScript: no utility item of kind {} was picked up; the melee weapon stays",
                             param_);
                return cbUmbrellaMenuEventReceiver(WeaponType::Melee, kNoWeaponSubType);
            }
            mCurrWeapon = it->second.get();
            if (anim) {
                anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 2);
                anim->SetInteger(HeroAnimData::PARAM_THROWABLE_TYPE, param_);
            }
            break;
        }
        case WeaponType::Gun: {
            MissionManager* rules = MissionManagerRef();
            // Where the mission forbids the gun, merely drawing it loses. The game-over flag is
            // set by Lose before MissionOver runs, and the return leaves mCurrWeapon on the old
            // weapon with no change event raised.
            if (rules && !rules->Gun()) {
                Lose();
                rules->MissionOver();
                return;
            }
            // Raised when the gun is drawn, before any shot; BulletFired is the separate event for
            // that.
            if (!MissionManager::OnMissionEvent.IsEmpty())
                MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::GunSpotted, gameObject());
            if (hud) hud->ShowHudObject(HudObjects::CrosshairObject);
            mCurrWeapon = mGun.get();
            if (anim) {
                anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 3);
                anim->SetInteger(HeroAnimData::PARAM_GUN_TYPE, GunTypeOfCareer());
            }
            if (model) model->ActivateDynamicObject(DynamicObject::Gun);
            break;
        }
        case WeaponType::Melee:
            mCurrWeapon = mMelee.get();
            if (anim) anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 0);
            if (model) model->DeactivateDynamicObject(DynamicObject::Gun);
            break;
    }
    // Listeners are told only after mCurrWeapon and the animator's integers are set, so a handler
    // that reads either sees the new weapon.
    if (!OnWeaponChangeEvent.IsEmpty()) OnWeaponChangeEvent.Raise(mCurrWeapon->Type());
    // A switch in the middle of an aim must break it off, or the hero would stay in the old
    // weapon's aim state and in first person. The test uses the stored state, which still shows
    // the aim here.
    if (HeroAnimData::IsInAimState() && anim) {
        anim->SetTrigger("Interrupt_Aim");
        InterruptFirstPersonView();
    }
    if (HeroAnimData::IsInCrouchState() && anim) anim->SetTrigger("Interrupt_Crouch");
}

// The forbidden gun and the bullet limit end the mission at once.
void HeroScript::Lose() {
    MissionManager* rules = MissionManagerRef();
    if (!rules) return;
    // The flag is set before the event is raised, so listeners that ask the manager already find
    // the game over. Callers go on to MissionOver themselves.
    rules->SetGameOver(true);
    if (!MissionManager::OnGameOverEvent.IsEmpty()) MissionManager::OnGameOverEvent.Raise();
}

// --- the shot ---------------------------------------------------------------------------------

void HeroScript::Shoot() {
    // The shot is counted before the limit is tested, so a limit of 3 allows three shots: the
    // fourth makes the count 4, and 3 < 4 loses the mission. A negative limit means no limit. The
    // losing shot returns early, hits nobody and uses no round from the clip.
    ++mTempNumberOfBulletsUsed;
    MissionManager* rules = MissionManagerRef();
    if (rules && rules->NumberOfBullets() >= 0 && rules->NumberOfBullets() < mTempNumberOfBulletsUsed) {
        Lose();
        rules->SetMaxBulletCount(true);
        rules->MissionOver();
        return;
    }
    if (!mInScope && !Locator::OnParticleEffectsEvent.IsEmpty())
        Locator::OnParticleEffectsEvent.Raise(Location::DorvanGun, gameObject());
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::BulletFired, gameObject());
    bool gunSelected = mCurrWeapon == mGun.get();
    bool shotThroughMarks = false;
    InGameHudManager* hud = InGameHudManagerInstance();
    if (hud && hud->PrecisonFlag()) {
        // One shot hits every active mark that can die, not just the one in the centre of the
        // screen, and each hit is reported as a head shot.
        for (auto& ref : hud->PrecisionMarkList()) {
            PrecisionMarkHandler* mark = ref.Get();
            if (!mark || !mark->IsActive() || !mark->CanDie()) continue;
            engine::Transform* target = mark->TargetTransform();
            auto* npc = target->gameObject()->GetComponentInChildren<MissionNpc>(true);
            // Only the hit that decides the mission starts the kill-cam: after the win every
            // further mark would restart it on another person and leave the deciding one waiting.
            bool wonBefore = rules && rules->MissionSuccess();
            npc->ReceivedGunFier(true, true, HeroAttributes::sPower, transform());
            if (!wonBefore && rules && rules->MissionSuccess())
                StartKillCam(target, target->TransformPoint(glm::vec3(0, 0.9f, 0)));
            mark->HideMark();
            // One mark hit is enough to skip the ray below, so the same shot cannot also strike
            // whoever stands in the centre of the screen.
            shotThroughMarks = true;
        }
    }
    if (!shotThroughMarks) {
        engine::Camera* cam = CameraMain();
        engine::RaycastHit hit;
        // The middle of the screen in pixels, where the ray starts: on a 1920 by 1080 screen it is
        // (960, 540).
        glm::vec3 centre(float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f, 0);
        if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(centre), hit, 1000.f)) {
            engine::Collider* collider = hit.collider.Get();
            // The ray hits a collider that may sit on a single body part, so the person is looked
            // for up through its parents.
            auto* npc = collider->gameObject()->GetComponentInParent<MissionNpc>(true);
            auto* breakable = collider->gameObject()->GetComponentInParent<BreakableTarget>(true);
            if (npc && gunSelected) {
                // The head is recognised by the name of the collider's object, so renaming that
                // bone in the rig would turn head shots into body shots.
                bool headShot = collider->gameObject()->name == "Head_J";
                bool wonBefore = rules && rules->MissionSuccess();
                npc->ReceivedGunFier(true, headShot, HeroAttributes::sPower, transform());
                // Success is compared before and after the hit, so only a hit that changes it
                // starts the kill-cam, here at the exact point struck.
                if (!wonBefore && rules && rules->MissionSuccess()) StartKillCam(npc->transform(), hit.point);
            }
            // Needs no gun selected, unlike the hit on a person above.
            if (breakable) breakable->ReceivedGunFier();
        }
    }
    // Tested after the hits are resolved, because a hit can itself end the mission; in that case
    // the navigation is shut down and no shot is heard.
    if (rules && rules->GameOver()) {
        if (DirectionalNavigationHandler* nav = DirNavHandler()) DeactivateNavigation(nav);
    } else {
        PlayShootSound();
    }
    if (gunSelected) mGun->Update();
}

void HeroScript::StartKillCam(engine::Transform* target_, glm::vec3 point_) {
    HideHud();
    mKillCamTarget = target_;
    ++mKillCamStarts;
    // The target may be a mark's transform above the person or a part below, so children are
    // searched first and then parents.
    auto* npc = target_->gameObject()->GetComponentInChildren<MissionNpc>(true);
    if (!npc) npc = target_->gameObject()->GetComponentInParent<MissionNpc>(true);
    BulletTravel::StartKillCam(npc, point_);
}

void HeroScript::PlayShootSound() {
    CharDBManager* chars = CharDBManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    // Sound is optional: without either manager, or for a role not listed below, the shot is
    // silent.
    if (!chars || !sound) return;
    switch (chars->currentRole) {
        case int(Roles::COP):
            sound->PlaySFXSound(SoundManager::SFX::SHOOT_PISTOL, false, 1);
            break;
        case int(Roles::AGENT):
            sound->PlaySFXSound(SoundManager::SFX::SHOOT_SNIPER, false, 1);
            break;
        case int(Roles::ROUGE):
            sound->PlaySFXSound(SoundManager::SFX::SHOOT_SUBMISSION, false, 1);
            break;
        default:
            break;
    }
}

// --- melee ------------------------------------------------------------------------------------

int HeroScript::WeightedRandom(const std::vector<float>& weights) {
    if (weights.empty()) {
        DT_LOG_ERROR("HeroScript.WeightedRandom: no weights; the first move is taken");
        return 0;
    }
    float sum = 0;
    for (float w : weights) sum += w;
    // Picks an index in proportion to its weight by walking a running total. With weights 1, 3 and
    // 6 the sum is 10; a draw of 3.5 is not below 1 but is below 4, so index 1 is returned.
    float r = engine::Random::Range(0.f, sum);
    float total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        // The last index is accepted whatever the draw, which covers a draw equal to the sum and
        // rounding in the total. If all weights are zero, this also makes the last move the
        // result.
        if (r < total || i + 1 == weights.size()) return int(i);
    }
    return int(weights.size()) - 1;
}

void HeroScript::RegisterHumanForMelee(MissionNpc* human_) {
    engine::Animator* anim = mAnim.Get();
    // A target is taken only with melee equipped, in an aiming or waiting state, and outside a
    // transition. Together these tests keep a second tap from starting another attack while the
    // first one is blending in.
    if (!human_ || mCurrWeapon != mMelee.get()) return;
    if (!(HeroAnimData::IsInAimState() || HeroAnimData::IsInWaitForImmediateMeleeAttackState())) return;
    if (anim && anim->IsInTransition(0)) return;
    if (!OnMeleeStateChangeEvent.IsEmpty()) OnMeleeStateChangeEvent.Raise(MeleeState::START);
    mCurrHumanSelectedForAttack = human_;
    bool female = human_->Gender() == NpcGender::Female;
    // The outcome is settled here, before anything plays; the animation only shows it. Equal power
    // wins: with a melee power of 200, an opponent of 200 is beaten and one of 201 is not.
    mMeleeResult = HeroAttributes::sMeleePower >= human_->MeleePower() && !female;
    // Level 4 stands in when either manager is absent. It is an index into the weight list, and
    // CheckedAt may give null, which the next step handles.
    int level = 4;
    if (CharDBManager* chars = CharDBManager::Instance())
        if (CharUpgradeManager* upgrades = CharUpgradeManager::Instance())
            level = upgrades->getItemUpgradeLevel(chars->currentRole, chars->currentSubRole, 2);
    const MeleeRandomUpgradeWeight* weights =
        engine::CheckedAt(_MeleeRandomWeightUpgradeList, level, "HeroScript melee weights by upgrade level");
    // Moves are numbered from 1 while WeightedRandom returns an index from 0, so index 2 becomes
    // move 3. Missing weights give an empty list, index 0 and so move 1.
    int move = WeightedRandom(weights ? weights->_MelleRandomWeight : std::vector<float>{}) + 1;
    if (anim) {
        // These parameters are written before cbSetupForMeleeAttack fires the attack trigger, so
        // the transition it starts already reads the new result and move.
        anim->SetBool(HeroAnimData::PARAM_MELEE_RESULT_FLAG, mMeleeResult);
        anim->SetInteger(HeroAnimData::PARAM_MELEE_RANDOM, move);
        anim->SetBool(HeroAnimData::PARAM_MELEE_IS_FAIL_BY_FEMALE, female);
    }
    mMeleeMove = move;
    cbSetupForMeleeAttack();
}

void HeroScript::cbSetupForMeleeAttack() {
    MissionNpc* npc = mCurrHumanSelectedForAttack.Get();
    // Also bound as a message, so it can be called with nobody selected; then nothing moves and no
    // trigger is set.
    if (!npc) return;
    if (auto* a = mAnim.Get()) a->SetTrigger(HeroAnimData::TRIGGER_ATTACK);
    npc->SetUpForMelee(mMeleeMove);
    engine::Transform* me = transform();
    engine::Transform* them = npc->transform();
    // Saved before anything is moved, because MeleeAnimationOver uses both values to put the hero
    // back.
    mPreRot = me->eulerAngles();
    mPrePos = me->position();
    // Half a turn from the opponent's heading makes the two face each other: an opponent at 30
    // degrees puts the hero at 210.
    float yaw = them->eulerAngles().y + 180.f;
    HideHud();
    glm::vec3 p = them->position();
    // The paired moves need a fixed distance, so both are first put on one spot, the opponent's x
    // and z at the hero's own height. The hero then turns and steps back 0.57 along the new
    // forward direction; stepping back before the turn would send him the wrong way.
    me->SetPosition({p.x, me->position().y, p.z});
    them->SetPosition(me->position());
    me->SetEulerAngles({0, yaw, 0});
    me->SetPosition(me->position() - me->forward() * 0.57f);
    // Keeps only the heading, so any tilt of the opponent is removed for the paired animation.
    them->SetEulerAngles({0, them->eulerAngles().y, 0});
}

void HeroScript::MeleeAnimationOver() {
    if (!OnMeleeStateChangeEvent.IsEmpty()) OnMeleeStateChangeEvent.Raise(MeleeState::END);
    if (auto* a = mAnim.Get()) a->SetBool(HeroAnimData::PARAM_MELEE_RESULT_FLAG, false);
    MissionManager* rules = MissionManagerRef();
    // After a win the hero stays where the move left him; otherwise he returns to the position and
    // rotation saved in cbSetupForMeleeAttack.
    if (!(rules && rules->MissionSuccess())) {
        transform()->SetPosition(mPrePos);
        transform()->SetEulerAngles(mPreRot);
    }
    if (MissionNpc* npc = mCurrHumanSelectedForAttack.Get()) {
        // Cleared before the call, so if MeleeAttackReached leads to a new target being
        // registered, that one is not wiped out afterwards.
        mCurrHumanSelectedForAttack = nullptr;
        npc->MeleeAttackReached();
    }
}

void HeroScript::ChkNextImmediateMeleeAttack() {
    glm::vec3 centre = transform()->TransformPoint(glm::vec3(0, 0.5f, 0));
    // Looks for another living opponent with the melee icon shown within 0.78 of a point half a
    // unit up from the hero's origin. If there is one, the return skips MeleeOver, so the hero
    // stays ready for the next attack.
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, 0.78f, mCrowdLayerMask)) {
        auto* npc = c->gameObject()->GetComponentInParent<MissionNpc>(true);
        if (npc && !npc->IsDead() && npc->IsMeleeIconShown()) return;  // the player may chain it
    }
    MeleeOver();
}

void HeroScript::MeleeOver() {
    engine::Animator* anim = mAnim.Get();
    if (anim) {
        anim->SetBool(HeroAnimData::PARAM_MELEE_RESULT_FLAG, false);
        // An attack trigger that was set but not yet consumed would otherwise start another attack
        // as soon as the hero is back in aim.
        anim->ResetTrigger(HeroAnimData::TRIGGER_ATTACK);
    }
    MissionManager* rules = MissionManagerRef();
    // After a winning melee the hero does not go back to aiming and the HUD hidden in
    // cbSetupForMeleeAttack stays hidden. An earlier mission success with a failed melee does not
    // count here.
    if (mMeleeResult && rules && rules->MissionSuccess()) return;
    if (anim) anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
    ShowHud();
}

// --- throws -----------------------------------------------------------------------------------

void HeroScript::RegisterHumanForThrowableAttack(MissionNpc* human_) {
    if (!human_) return;
    transform()->LookAt(human_->transform());
    // Only remembers the person and starts the animation; the object leaves the hand later, when
    // cbThrowEventReceiver runs.
    mCurrHumanSelectedForAttack = human_;
    if (auto* a = mAnim.Get()) a->SetTrigger(HeroAnimData::TRIGGER_ATTACK);
    // A running total kept in the saved data, raised when the throw starts and whether or not it
    // hits; the same number goes to the achievements.
    int total = SavedData::GetData(SavedData::INT_PREF::PREF_THROW_OBJECT) + 1;
    SavedData::StoreData(SavedData::INT_PREF::PREF_THROW_OBJECT, total);
    if (AchievementReports* r = InstalledAchievementReports()) r->ThrowableListCount(total);
}

void HeroScript::cbThrowEventReceiver() {
    MissionManager* rules = MissionManagerRef();
    bool won = rules && rules->MissionSuccess();
    if (mCurrWeapon && mCurrWeapon->Type() == WeaponType::Throwable) {
        auto* w = static_cast<WeaponThrowable*>(mCurrWeapon);
        MissionNpc* target = mCurrHumanSelectedForAttack.Get();
        // The person may have been destroyed since being chosen, in which case the throw goes
        // ahead with a null target.
        w->Throw(target ? target->transform() : nullptr, won);
        // Throw has already lowered the count, so 0 means that was the last one. Raising the
        // menu's event, not calling the handler directly, lets its other listeners follow the
        // switch to melee; the melee case ignores the Bottle argument. Otherwise the next object
        // goes straight into the hand.
        if (w->Cnt() <= 0 || won)
            UmbrellaMenu::OnUmbrellaButtonClickedEvent.Raise(WeaponType::Melee, int(ThrowableType::Bottle));
        else
            w->AddToRightHand(Model());
    }
    // Sent whatever weapon is held by now, so the hero leaves the throw for the aim of the current
    // weapon.
    if (auto* a = mAnim.Get()) a->SetTrigger(HeroAnimData::TRIGGER_AIM);
}

}  // namespace dt
