#include "gameplay/StandInNpc.h"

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
}

void StandInNpc::Awake() {
    if (!fileInRules) return;
    MissionManager* rules = MissionManager::Instance();
    if (!rules) return;
    rules->FileNpc(role, enemyOptional, gameObject());
}

void StandInNpc::Die(bool byHero_, bool headShot_, WeaponType weapon_) {
    if (dead) return;
    dead = true;
    std::optional<MissionManager::HolderType> prop;
    if (held != MissionManager::HolderType::None) prop = held;
    if (MissionManager* rules = MissionManager::Instance())
        rules->GotKilled(gameObject(), prop, byHero_, headShot_, weapon_);
}

void StandInNpc::ReceivedGunFier(bool byHero_, bool headShot_, float damage_, engine::Transform*) {
    ++gunHits;
    if (headShot_) ++headShots;
    health -= headShot_ ? damage_ * 2 : damage_;
    if (health <= 0) Die(byHero_, headShot_, WeaponType::Gun);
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
    rules->SetGameOver(true);
    if (!MissionManager::OnGameOverEvent.IsEmpty()) MissionManager::OnGameOverEvent.Raise();
    rules->MissionOver();
}

void StandInNpc::Update() {
    if (!dead || !isFinal || deathClock < 0) return;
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
