/*
 * A Throwable creates its icon hidden, CanPick shows it, and a tap on the icon's PickThrowable
 * calls back into OnSelect, which stores the object in the hero's dictionary for its type. The
 * canPick flag remembers the offer, so that the icon can return after a melee that hid it.
 * UtilityItem is tapped directly and goes into the hero's utility dictionary in one step. Both
 * pick-ups end with the object switched off, not destroyed.
 */
#include "gameplay/Throwable.h"

#include <memory>

#include "data/ChapterDBManager.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionManager.h"
#include "gameplay/ScreenPoints.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

HeroScript* Collectables::Hero() {
    // The search runs only while the reference is empty, so a hero given through SetHero is used
    // as it is.
    if (!mHero) mHero = engine::FindObjectOfType<HeroScript>(true);
    return mHero.Get();
}

void Collectables::SetHero(HeroScript* h) {
    mHero = h;
}

// --- Throwable --------------------------------------------------------------------------------

void Throwable::Reflect(engine::TypeBuilder<Throwable>& t) {
    t.Field("_CanBounce", &Throwable::_CanBounce);
    t.Field("_Type", &Throwable::_Type);
    t.Field("_Icon", &Throwable::_Icon);
    t.Message("CanPick", &Throwable::CanPick);
}

MissionManager* Throwable::MissionManagerRef() {
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

void Throwable::SetMissionManagerRef(MissionManager* m) {
    mMissionManagerRef = m;
}

void Throwable::PlaceIcon() {
    engine::GameObject* icon = mIcon.Get();
    if (!icon) return;
    // The icon floats 0.2 units above the object in world space and stays upright however the
    // object is tilted.
    icon->transform()->SetPosition(transform()->position() + engine::Vector3::up * 0.2f);
    icon->transform()->SetRotation(engine::Quaternion::identity);
}

void Throwable::Awake() {
    if (_Icon.empty()) return;
    // The icon goes to the active scene then, which may be another (a loading screen) that leaves.
    if (!transform()->parent())
        DT_LOG_WARNING("Throwable '{}': at the root of its scene; its pick icon may leave with another scene",
                       gameObject()->name);
    // The icon becomes a sibling of the throwable, not a child, so it does not follow the object
    // by itself and has to be placed by PlaceIcon.
    engine::GameObject* icon = engine::Instantiate(_Icon, transform()->parent(), false);
    if (!icon) return;
    mIcon = icon;
    PlaceIcon();
    icon->transform()->SetLocalScale(glm::vec3(0.25f));
    // This link is how a tap on the icon finds its way back to OnSelect.
    if (auto* pick = icon->GetComponent<PickThrowable>()) pick->SetTarget(this);
    icon->SetActive(false);
}

void Throwable::OnEnable() {
    MissionManager::OnGameOverEvent.Add(this, [this] { cbGameOverEventReceiver(); });
    HeroScript::OnMeleeStateChangeEvent.Add(this,
                                            [this](MeleeState s) { cbMeleeStateChangeEventReceiver(s); });
}

void Throwable::OnDisable() {
    MissionManager::OnGameOverEvent.Remove(this);
    HeroScript::OnMeleeStateChangeEvent.Remove(this);
}

void Throwable::CanPick() {
    // Without an icon there is nothing to tap, so the object never counts as offered.
    if (!mIcon) return;
    // Placed again because the object may have moved since Awake.
    PlaceIcon();
    mIcon->SetActive(true);
    canPick = true;
}

void Throwable::cbGameOverEventReceiver() {
    // The offer itself stays recorded; the game-over check in the melee handler keeps the icon
    // from coming back.
    if (engine::GameObject* icon = mIcon.Get()) icon->SetActive(false);
}

void Throwable::cbMeleeStateChangeEventReceiver(MeleeState state_) {
    engine::GameObject* icon = mIcon.Get();
    if (!icon) return;
    // Only START hides the icon. Any other melee state shows it again if the object had been
    // offered and the game is still running.
    if (state_ == MeleeState::START) {
        icon->SetActive(false);
    } else {
        MissionManager* rules = MissionManagerRef();
        if (!(rules && rules->GameOver()) && canPick) icon->SetActive(true);
    }
}

void Throwable::OnSelect() {
    HeroScript* hero = Hero();
    if (!hero) return;
    auto& dict = hero->ThrowableWeaponDict();
    auto it = dict.find(_Type);
    // There is one inventory entry per type, made at the first pick-up: two bottles share one
    // WeaponThrowable and are added to it in turn.
    if (it == dict.end())
        it = dict.emplace(_Type, std::make_unique<HeroScript::WeaponThrowable>(_Type)).first;
    // Disabling the component also drops its event subscriptions, so the end of a later melee
    // cannot bring back the icon of an object already taken.
    SetEnabled(false);
    // Physics and the collider are switched off before the object is handed over, so it neither
    // falls nor blocks anything when it is made active again.
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    gameObject()->SetActive(false);
    it->second->Add(gameObject());
}

// --- PickThrowable ----------------------------------------------------------------------------

void PickThrowable::Reflect(engine::TypeBuilder<PickThrowable>& t) {
    t.Field("_TutorialFingerObject", &PickThrowable::_TutorialFingerObject);
    t.Message("OnMouseDown", &PickThrowable::OnMouseDown);
}

void PickThrowable::Start() {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (chapters && chapters->ISFTUEMission())
        if (engine::GameObject* finger = _TutorialFingerObject.Get()) finger->SetActive(true);
}

void PickThrowable::OnEnable() {
    // Choosing a location withdraws the pick icon, whichever location it is.
    DirectionalNavigationHandler::OnLocationSelected.Add(this, [this](glm::vec3) { DeActivate(); });
    InGameHudManager::OnGamePause.Add(this, [this](bool p) { mPaused = p; });
}

void PickThrowable::OnDisable() {
    DirectionalNavigationHandler::OnLocationSelected.Remove(this);
    InGameHudManager::OnGamePause.Remove(this);
}

void PickThrowable::Activate() {
    gameObject()->SetActive(true);
}

void PickThrowable::DeActivate() {
    gameObject()->SetActive(false);
}

bool PickThrowable::IsPointerOverGameObject(int fingerId) {
    return IsPointerOverUi(fingerId);
}

void PickThrowable::OnMouseDown() {
    // A tap counts only in the aim state, outside a pause and with no interface element over the
    // pointer; otherwise the icon stays for another try.
    if (mPaused || !HeroAnimData::IsInAimState() || IsPointerOverGameObject(0)) return;
    if (Throwable* target = mTarget.Get()) target->OnSelect();
    // The icon goes away even if its throwable no longer exists.
    DeActivate();
}

// --- UtilityItem ------------------------------------------------------------------------------

void UtilityItem::Reflect(engine::TypeBuilder<UtilityItem>& t) {
    t.Field("_Type", &UtilityItem::_Type);
    t.Message("OnMouseDown", &UtilityItem::OnMouseDown);
}

void UtilityItem::OnMouseDown() {
    HeroScript* hero = Hero();
    if (!hero) return;
    auto& dict = hero->UtilityWeaponDict();
    auto it = dict.find(_Type);
    // The first item of a type supplies the object for the new entry; later ones reuse that entry.
    if (it == dict.end())
        it = dict.emplace(_Type, std::make_unique<HeroScript::WeaponUtility>(gameObject(), _Type)).first;
    // Called for a new entry too, so the first pick-up is added in the same way as the later ones.
    it->second->Add();
    SetEnabled(false);
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    gameObject()->SetActive(false);
}

}  // namespace dt
