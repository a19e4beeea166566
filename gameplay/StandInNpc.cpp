/*
 * Each NPC files itself in the mission rules, takes hits through separate gun, throw and melee
 * entries, and dies through Die, which sets dead once and reports to MissionManager. Update does
 * the rest after death: it waits for a bullet or thrown object still in flight, plays the fall,
 * and for the final NPC ends the mission when the death clock runs out. Melee results can end the
 * mission directly, without waiting for that clock.
 */
#include "gameplay/StandInNpc.h"

#include <algorithm>

#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace dt {

void StandInNpc::Reflect(engine::TypeBuilder<StandInNpc>& t) {
    t.Field("role", &StandInNpc::role);
    t.Field("normalOptional", &StandInNpc::normalOptional);
    t.Field("enemyOptional", &StandInNpc::enemyOptional);
    t.Field("health", &StandInNpc::health);
    t.Field("meleePower", &StandInNpc::meleePower);
    t.Field("gender", &StandInNpc::gender);
    t.Field("held", &StandInNpc::held);
    t.Field("deathAnimationSeconds", &StandInNpc::deathAnimationSeconds);
    t.Field("fileInRules", &StandInNpc::fileInRules);
    t.Field("throwIcon", &StandInNpc::throwIcon);
}

void StandInThrowIcon::Reflect(engine::TypeBuilder<StandInThrowIcon>& t) {
    t.Message("OnMouseUpAsButton", &StandInThrowIcon::OnMouseUpAsButton);
}

void StandInThrowIcon::OnMouseUpAsButton() {
    // The icon sits below the NPC in the hierarchy, so the owner is searched for upwards.
    if (auto* owner = gameObject()->GetComponentInParent<StandInNpc>(true)) owner->ReceivedThrowableAttack();
}

void StandInNpc::Awake() {
    if (!fileInRules) return;
    MissionManager* rules = MissionManager::Instance();
    if (!rules) return;
    rules->FileNpc(role, enemyOptional, gameObject());
}

void StandInNpc::Start() {
    HideThrowableIcon();
}

void StandInNpc::OnEnable() {
    HeroScript::OnWeaponChangeEvent.Add(this, [this](WeaponType w) { cbHeroWeaponChange(w); });
}

void StandInNpc::OnDisable() {
    HeroScript::OnWeaponChangeEvent.Remove(this);
}

void StandInNpc::cbHeroWeaponChange(WeaponType weapon_) {
    MissionManager* rules = MissionManager::Instance();
    // Each weapon change decides anew, so switching away from a throwable hides the icon, and a
    // dead NPC or a finished game keeps it hidden.
    bool show = weapon_ == WeaponType::Throwable && !dead && !(rules && rules->GameOver());
    if (engine::GameObject* icon = throwIcon.Get()) icon->SetActive(show);
}

void StandInNpc::HideThrowableIcon() {
    if (engine::GameObject* icon = throwIcon.Get()) icon->SetActive(false);
}

void StandInNpc::ReceivedThrowableAttack() {
    HeroScript* hero = HeroScript::Instance();
    if (dead || !hero || !HeroAnimData::IsInAimState()) return;
    HeroScript::Weapon* w = hero->CurrWeapon();
    if (!w || w->Type() != WeaponType::Throwable) return;
    hero->RegisterHumanForThrowableAttack(this);
    HideThrowableIcon();
    // The death is reported at the tap, not at the impact, so a second tap during the flight stops
    // at the dead check. Only the visible fall is held back.
    Die(true, false, WeaponType::Throwable);
    awaitingThrowable = true;
}

void StandInNpc::Die(bool byHero_, bool headShot_, WeaponType weapon_) {
    if (dead) return;
    dead = true;
    std::optional<MissionManager::HolderType> prop;
    // The rules get an empty optional, not HolderType::None, when nothing was held.
    if (held != MissionManager::HolderType::None) prop = held;
    if (MissionManager* rules = MissionManager::Instance())
        rules->GotKilled(gameObject(), prop, byHero_, headShot_, weapon_);
}

void StandInNpc::ReceivedGunFier(bool byHero_, bool headShot_, float damage_, engine::Transform*) {
    // Hits on a dead NPC still count and still lower its health; only the second death is held off
    // below.
    ++gunHits;
    if (headShot_) ++headShots;
    // With 100 health, one head shot of 50 damage takes 100 and kills, while a body shot of 50
    // leaves 50.
    health -= headShot_ ? damage_ * 2 : damage_;
    if (dead || health > 0) return;
    Die(byHero_, headShot_, WeaponType::Gun);
    MissionManager* rules = MissionManager::Instance();
    // Asked after Die has reported the kill, so that an answer depending on this death is up to
    // date.
    awaitingBullet = byHero_ && isFinal && rules && rules->MissionSuccess();
}

void StandInNpc::MeleeAttackReached() {
    MissionManager* rules = MissionManager::Instance();
    if (TakeDownWins()) {
        Die(true, false, WeaponType::Melee);
        // A won take-down that decides the mission ends it at once.
        if (rules && rules->GameOver()) rules->MissionOver();
        return;
    }
    if (!rules) return;
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::MeleeFailed, gameObject());
    // The state is set before the event is raised, so listeners that ask GameOver() already get
    // true.
    rules->SetGameOver(true);
    if (!MissionManager::OnGameOverEvent.IsEmpty()) MissionManager::OnGameOverEvent.Raise();
    rules->MissionOver();
}

void StandInNpc::Update() {
    // Waiting for the bullet stops both the fall and the death clock, so the mission cannot end
    // before it arrives.
    if (!dead || awaitingBullet) return;
    if (awaitingThrowable) {
        // This is the fallback for an object that never arrives: once the hold time is reached,
        // the fall starts in the same update.
        throwHoldClock += engine::Time::deltaTime;
        if (throwHoldClock < kThrowHoldSeconds) return;
        awaitingThrowable = false;
    }
    // The death animation: falling over backwards about the feet.
    if (fallClock < deathAnimationSeconds) {
        // The starting rotation is kept because each step below turns from it; turning from the
        // current rotation would add the angles up.
        if (fallClock == 0) uprightRotation = transform()->rotation();
        fallClock = std::min(deathAnimationSeconds, fallClock + engine::Time::deltaTime);
        float t = deathAnimationSeconds > 0 ? fallClock / deathAnimationSeconds : 1.f;
        // The square makes the fall speed up: with 0.5 seconds, the angle is -22.5 degrees after
        // 0.25 seconds and -90 at the end.
        transform()->SetRotation(uprightRotation * engine::Quaternion::Euler({-90 * t * t, 0, 0}));
    }
    // A negative clock marks a mission end that has already been reported.
    if (!isFinal || deathClock < 0) return;
    deathClock += engine::Time::deltaTime;
    if (deathClock >= deathAnimationSeconds) {
        deathClock = -1;  // once
        if (MissionManager* rules = MissionManager::Instance()) rules->MissionOver();
    }
}

bool StandInNpc::TakeDownWins() const {
    return false;
}

}  // namespace dt
