// StandInNpc: a minimal NPC for fixture missions and tests until the crowd's people take their
// place: it files itself by role in the mission rules, takes gun hits (head shots count double),
// falls over in a short death animation and reports to the mission rules as the crowd's NPCs do.
// Its throw icon (optional) shows while the hero holds a throwable; a tap on it (StandInThrowIcon)
// is the hero's throw at this NPC, which dies of it as the crowd's people do.
#pragma once

#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"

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
    engine::Ref<engine::GameObject> throwIcon;

    bool dead = false, isFinal = false;
    // The shot that won the mission killed this NPC: the mission ends after the kill-cam bullet
    // arrives (BulletReached), as the crowd's people wait for it.
    bool awaitingBullet = false;
    // A throw killed this NPC: it falls when the thrown object arrives, or after kThrowHoldSeconds.
    bool awaitingThrowable = false;
    static constexpr float kThrowHoldSeconds = 3;
    float throwHoldClock = 0;
    int gunHits = 0, headShots = 0, meleeMove = 0, throwablesReached = 0;
    float deathClock = 0;
    float fallClock = 0;  // of the fall after the death, game seconds
    glm::quat uprightRotation{1, 0, 0, 0};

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
    void BulletReached() override { awaitingBullet = false; }
    void ThrowableReached() override {
        ++throwablesReached;
        awaitingThrowable = false;
    }
    void HideThrowableIcon() override;

    // A tap on the throw icon: ignored while the NPC is dead or the hero is not standing ready.
    void ReceivedThrowableAttack();

    // The hero's decision of the running take-down.
    bool TakeDownWins() const;
    // Dies and reports the death as the crowd does.
    void Die(bool byHero_, bool headShot_, WeaponType weapon_);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void cbHeroWeaponChange(WeaponType weapon_);
};

// The tap target of a stand-in NPC's throw icon: a collider on the icon's object.
class StandInThrowIcon : public engine::Component {
    ENGINE_COMPONENT(StandInThrowIcon, engine::Component)
    static void Reflect(engine::TypeBuilder<StandInThrowIcon>& t);
    void OnMouseUpAsButton();
};

}  // namespace dt
