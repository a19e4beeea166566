// EnemyAI: a simpler NPC controller that drives its animator directly (idle, walk, run, chase,
// attack, death) and chases the player; EnemySight: a proximity trigger that makes it attack NPCs
// tagged "Crowd" that come close.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "crowd/Human.h"

namespace engine {
class Collider;
}

namespace dt {

// Controller whose state is a plain enum value rather than a State component. Several of the hooks
// inherited from Human have empty bodies, so thrown objects, knives, mission events and the Play
// button leave it unchanged.
class EnemyAI : public Human {
    ENGINE_COMPONENT(EnemyAI, Human)
    static void Reflect(engine::TypeBuilder<EnemyAI>& t);

    // Inside this class the name hides dt::State. The values are row numbers of States(), so a new
    // state needs a name below and a row there, in the same place.
    enum class State : int { Idle = 0, Walk = 1, Run = 2, Chase = 3, Attack = 4, Death = 5 };
    ENGINE_NESTED_ENUM(State, "Idle", "Walk", "Run", "Chase", "Attack", "Death")
    struct AIState {
        // Hash of the animator trigger that is fired on entering the state.
        int32_t StateHash;
        State ContainingState;
    };
    static const std::array<AIState, 6>& States();
    // No range check: Chase is 3 and gives the fourth row, while a value outside the enum would
    // read past the table.
    static const AIState& StateRecord(State s) { return States()[size_t(s)]; }

    State currentState = State::Idle;
    // Looked up on the NPC's own object in Awake; null when it has none, which each use checks.
    engine::Ref<engine::NavMeshAgent> agent;
    // Set only by the SetState overload that takes a player; until then Chase gives the agent no
    // destination.
    engine::Ref<engine::Transform> playerTransform;
    // Assigned through content; without it states still change, but no trigger is fired.
    engine::Ref<engine::Animator> animator;

    void SetState(const AIState& state_);
    void SetState(const AIState& state_, engine::Transform* player_);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other_);

    void ReceivedGunFier(bool, bool, float, engine::Transform*) override;
    void BulletReached() override;
    void ReceivedThrowableAttack(bool, ThrowableType, float, engine::Transform*) override {}
    void ThrowableReached() override {}
    void ReceivedMeleeAttack() override;
    void SetUpForMelee(int) override;
    void MeleeAttackReached() override;
    void ReceivedKnifeAttack(bool, float) override {}
    void cbMissionEventReceiver(MissionManager::MissionEvent, engine::GameObject*) override {}
    void OnPlayerLocationReached() override;
    void cbOnPlayButtonClickedEvent() override {}
    void PauseAIState() override;
    void ResumeAIState() override;
};

class EnemySight : public engine::Component {
    ENGINE_COMPONENT(EnemySight, engine::Component)
    static void Reflect(engine::TypeBuilder<EnemySight>& t);
    // Distance from this object below which an NPC counts as close.
    float enemySightCollision = 0.3f;
    std::vector<engine::Ref<engine::GameObject>> crowd;
    void Start() override;
    void Update() override;
};

}  // namespace dt
