// Stand-ins for the NPCs and the achievement handler, which sit above the gameplay library: a
// person that files itself by role, takes gun hits, dies after a short death animation and reports
// to the mission rules as the crowd's NPCs do, and a recorder of achievement reports.
#pragma once

#include <string>
#include <vector>

#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/ComponentType.h"

namespace gameplaytest {

class StandInNpc : public dt::MissionNpc {
    ENGINE_COMPONENT(StandInNpc, dt::MissionNpc)
    static void Reflect(engine::TypeBuilder<StandInNpc>& t);

    dt::NpcRole role = dt::NpcRole::Enemy;
    bool normalOptional = false, enemyOptional = false;
    float health = 100;
    float meleePower = 100;
    dt::NpcGender gender = dt::NpcGender::Male;
    dt::MissionManager::HolderType held = dt::MissionManager::HolderType::None;
    float deathAnimationSeconds = 0.5f;  // the final NPC ends the mission when it ends
    bool fileInRules = true;             // the NPC adds itself to the rules' role lists at creation

    bool dead = false, isFinal = false;
    int gunHits = 0, headShots = 0, meleeMove = 0;
    float deathClock = 0;

    dt::NpcRole Role() const override { return role; }
    bool NormalOptional() const override { return normalOptional; }
    bool EnemyOptional() const override { return enemyOptional; }
    bool IsDead() const override { return dead; }
    bool CanDie() const override { return !dead; }
    void SetIsFinal(bool f) override { isFinal = f; }
    float MeleePower() const override { return meleePower; }
    dt::NpcGender Gender() const override { return gender; }
    bool IsMeleeIconShown() const override { return !dead; }
    void ReceivedGunFier(bool byHero_, bool headShot_, float damage_, engine::Transform* from_) override;
    void SetUpForMelee(int move_) override { meleeMove = move_; }
    void MeleeAttackReached() override;

    // The hero's decision of the running take-down.
    bool TakeDownWins() const;
    // Dies and reports the death as the crowd does.
    void Die(bool byHero_, bool headShot_, dt::WeaponType weapon_);

    void Awake() override;
    void Update() override;
};

class RecordingAchievements : public dt::AchievementReports {
public:
    std::vector<std::string> calls;
    void TotalShotPeople(int c) override { calls.push_back("TotalShotPeople " + std::to_string(c)); }
    void NumberOfPeopleKilled(int c) override {
        calls.push_back("NumberOfPeopleKilled " + std::to_string(c));
    }
    void NumberOfHeadShotsUnlock(int c) override {
        calls.push_back("NumberOfHeadShotsUnlock " + std::to_string(c));
    }
    void KilledHostages(int c) override { calls.push_back("KilledHostages " + std::to_string(c)); }
    void SavedHostages(int c) override { calls.push_back("SavedHostages " + std::to_string(c)); }
    void ThrowableListCount(int c) override { calls.push_back("ThrowableListCount " + std::to_string(c)); }
};

void RegisterStandIns();

}  // namespace gameplaytest
