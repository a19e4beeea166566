// CrowdAI: the NPC controller. It switches the NPC's behaviour states (SetAIState), starts the
// first one on Play or on the hero's arrival, forwards mission notifications and animation events
// to the current state, takes gun, thrown-object, knife and melee hits, plays the directional
// death and reports deaths to the mission rules; the final NPC's death animation ends the mission.
//   PlayDeathAnimation  "DeathType": the nearest of 0/90/180/270/360 degrees, ties to the larger
#pragma once

#include "crowd/Human.h"

namespace dt {

class CrowdAI : public Human {
    ENGINE_COMPONENT(CrowdAI, Human)
    static void Reflect(engine::TypeBuilder<CrowdAI>& t);

    State* CurrentAIState() const { return mCurrentAIState.Get(); }
    // Refused while the NPC is dead, once the mission is over and for no state.
    void SetAIState(State* state_);

    void ReceivedGunFier(bool hero_, bool isHeadShot_, float damage_, engine::Transform* source_) override;
    void BulletReached() override;
    void ReceivedThrowableAttack(bool hero_, ThrowableType type_, float damage_,
                                 engine::Transform* source_) override;
    void ThrowableReached() override;
    void ReceivedMeleeAttack() override;
    void SetUpForMelee(int randNo_) override;
    void MeleeAttackReached() override;
    void ReceivedKnifeAttack(bool hero_, float damage_) override;
    void cbMissionEventReceiver(MissionManager::MissionEvent missionEvent_, engine::GameObject* go_) override;
    void OnPlayerLocationReached() override;
    void cbOnPlayButtonClickedEvent() override;
    void PauseAIState() override;
    void ResumeAIState() override;
    void ShowParticle(Location location_) override;

    // The model's animation events.
    void AnimationStateCompleteEvent();
    void AnimationStateInBetweenEvent();
    void DeathAnimationInBetweenEvent();
    void DeathAnimationCompleteEvent();
    void HandleDeathSound();
    void PlayDeathAnimation(int side_);

    // "DeathType" for a side in whole degrees.
    static int DeathTypeForSide(int side_);
    // The yaw, in whole degrees [0, 360), of the turn from the attacker's forward to the NPC's.
    static int SideOf(engine::Transform* attacker_, engine::Transform* victim_);

    void Start() override;
    void Update() override;

private:
    void HeadShotCoinStep();
    // Takes the damage; a survived hit injures the NPC and plays "Impact".
    bool Survives(float damage_);
    void StopAgent();

    engine::Ref<State> mCurrentAIState, mPreviousAIState;
    bool tempHeadShot = false;
    // The thrown object that killed the NPC plays no death clip: its arrival ends the mission.
    bool mThrowKillWithoutClip = false;
};

}  // namespace dt
