// StandInNpc: a minimal NPC for fixture missions and tests until the crowd's people take their
// place: it files itself by role in the mission rules, takes gun hits (head shots count double),
// dies after a short death animation and reports to the mission rules as the crowd's NPCs do.
#pragma once

#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class StandInNpc : public MissionNpc {
    ENGINE_COMPONENT(StandInNpc, MissionNpc)
    static void Reflect(engine::TypeBuilder<StandInNpc>& t);

    NpcRole role = NpcRole::Enemy;
    bool normalOptional = false, enemyOptional = false;
    float health = 100;
    float meleePower = 100;
    NpcGender gender = NpcGender::Male;
    MissionManager::HolderType held = MissionManager::HolderType::None;
    float deathAnimationSeconds = 0.5f;  // the final NPC ends the mission when it ends
    bool fileInRules = true;             // the NPC adds itself to the rules' role lists at creation

    bool dead = false, isFinal = false;
    int gunHits = 0, headShots = 0, meleeMove = 0;
    float deathClock = 0;

    NpcRole Role() const override { return role; }
    bool NormalOptional() const override { return normalOptional; }
    bool EnemyOptional() const override { return enemyOptional; }
    bool IsDead() const override { return dead; }
    bool CanDie() const override { return !dead; }
    void SetIsFinal(bool f) override { isFinal = f; }
    float MeleePower() const override { return meleePower; }
    NpcGender Gender() const override { return gender; }
    bool IsMeleeIconShown() const override { return !dead; }
    void ReceivedGunFier(bool byHero_, bool headShot_, float damage_, engine::Transform* from_) override;
    void SetUpForMelee(int move_) override { meleeMove = move_; }
    void MeleeAttackReached() override;

    // The hero's decision of the running take-down.
    bool TakeDownWins() const;
    // Dies and reports the death as the crowd does.
    void Die(bool byHero_, bool headShot_, WeaponType weapon_);

    void Awake() override;
    void Update() override;
};

}  // namespace dt
