// MissionNpc: what the mission rules and the hero ask of an NPC, owned here so that the crowd's
// person and controller (which sit above this library) implement it and the rules never include
// them. One MissionNpc sits in the hierarchy of every NPC root object that the rules file by role.
// BreakableTarget is the same seam for props that a shot breaks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Transform.h"

namespace dt {

// CrowdAI.Role of the crowd: the role lists of the mission rules.
enum class NpcRole : int { Normal = 0, Victim = 1, Enemy = 2, Helper = 3, Defence = 4 };
ENGINE_ENUM(NpcRole, "Normal", "Victim", "Enemy", "Helper", "Defence")

// CostumeConfig.Genders of the crowd looks.
enum class NpcGender : int { Male = 0, Female = 1, Cop = 2, SpecialEnemy1 = 3, SpecialEnemy2 = 4 };
ENGINE_ENUM(NpcGender, "Male", "Female", "Cop", "SpecialEnemy1", "SpecialEnemy2")

class MissionNpc : public engine::Component {
    ENGINE_COMPONENT(MissionNpc, engine::Component)

    // The NPC's configuration (AIConfig).
    virtual NpcRole Role() const = 0;
    virtual bool NormalOptional() const = 0;
    virtual bool EnemyOptional() const = 0;

    // The person (Human).
    virtual bool IsDead() const = 0;
    virtual bool CanDie() const = 0;
    virtual void SetIsFinal(bool final_) = 0;
    virtual float MeleePower() const = 0;
    virtual NpcGender Gender() const = 0;
    virtual bool IsMeleeIconShown() const = 0;
    // A gun hit: the NPC applies the damage and reports a death to the mission rules.
    virtual void ReceivedGunFier(bool byHero_, bool headShot_, float damage_, engine::Transform* from_) = 0;
    virtual void SetUpForMelee(int move_) = 0;
    // The take-down animation ended: the NPC resolves it (a death or the melee loss).
    virtual void MeleeAttackReached() = 0;

    // What the kill-cam, the power-ups and the throws ask; a person that has no such reaction
    // keeps the empty default.
    // The kill-cam bullet arrived: the deciding death.
    virtual void BulletReached() {}
    // The target power-up's red tint, and the normal look back.
    virtual void PresenceHighLight() {}
    virtual void PresenceNormal() {}
    // A thrown object reached the person.
    virtual void ThrowableReached() {}
    virtual void HideThrowableIcon() {}
    // Plays the person's particle point of a Location value (the coins over a hit).
    virtual void ShowParticle(int /*location_*/) {}
    // The flight of a thrown object slows the person down and lets it go again.
    virtual void SetAgentSpeed(float /*speed_*/) {}
    virtual void SetAnimatorSpeed(float /*speed_*/) {}
};

class BreakableTarget : public engine::Component {
    ENGINE_COMPONENT(BreakableTarget, engine::Component)
    virtual void ReceivedGunFier() = 0;
};

}  // namespace dt
