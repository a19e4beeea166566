/*
 * Runs an NPC from a small state value and animator triggers. Start puts it in Chase, and Update
 * sends the agent to the player once one has been set. Contact with a "Crowd" collider, or an NPC
 * found near by the sight component, switches it to Attack, in which Update holds the agent's
 * speed at 0. A gunshot takes two calls: the first freezes agent and animator, the second, on the
 * bullet's arrival, plays the death.
 */
#include "crowd/EnemyAI.h"

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

void EnemyAI::Reflect(engine::TypeBuilder<EnemyAI>& t) {
    t.Field("animator", &EnemyAI::animator);
    // OnTriggerEnter overrides nothing, so the engine reaches it through this entry.
    t.Message("OnTriggerEnter", &EnemyAI::OnTriggerEnter);
}

// StateRecord indexes this table by enum value, so the rows must stay in the enum's order. The
// hashes are computed once, on the first call.
const std::array<EnemyAI::AIState, 6>& EnemyAI::States() {
    static const std::array<AIState, 6> states{{
        {engine::Animator::StringToHash("Idle"), State::Idle},
        {engine::Animator::StringToHash("Walk"), State::Walk},
        {engine::Animator::StringToHash("Run"), State::Run},
        {engine::Animator::StringToHash("Chase"), State::Chase},
        {engine::Animator::StringToHash("Attack"), State::Attack},
        {engine::Animator::StringToHash("Death"), State::Death},
    }};
    return states;
}

void EnemyAI::Awake() {
    agent = gameObject()->GetComponent<engine::NavMeshAgent>();
}

void EnemyAI::Start() {
    Human::Start();
    SetState(StateRecord(State::Chase));
}

void EnemyAI::SetState(const AIState& state_) {
    // The state is recorded even without an animator, so Update's movement rules still follow it.
    currentState = state_.ContainingState;
    if (engine::Animator* a = animator.Get()) a->SetTrigger(state_.StateHash);
}

void EnemyAI::SetState(const AIState& state_, engine::Transform* player_) {
    // In Death the request is dropped: state and player stay as they are and only the Idle trigger
    // is sent. The overload without a player makes no such check.
    if (currentState == State::Death) {
        if (engine::Animator* a = animator.Get()) a->SetTrigger(StateRecord(State::Idle).StateHash);
        return;
    }
    playerTransform = player_;
    SetState(state_);
}

void EnemyAI::Update() {
    // Done before the agent check, so the health bars refresh on an NPC without an agent too.
    if (mHealthBarsStale) UpdateHealthBars();
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return;
    // Written each frame, so a speed set elsewhere does not last while attacking.
    if (currentState == State::Attack) a->speed = 0;
    // Chasing waits until a player is known.
    if (currentState == State::Chase && playerTransform && a->isActiveAndEnabled() && a->isOnNavMesh())
        a->SetDestination(playerTransform->position());
}

void EnemyAI::OnTriggerEnter(engine::Collider* other_) {
    if (!other_ || !other_->gameObject()->CompareTag("Crowd")) return;
    // The collider may sit below the controller, so the search goes up through the parents. With
    // no Human found, this NPC still enters Attack but nobody is hit.
    auto* other = other_->gameObject()->GetComponentInParent<Human>(true);
    if (engine::NavMeshAgent* a = agent.Get()) a->speed = 0;
    if (other && other->Agent()) other->Agent()->speed = 0;
    SetState(StateRecord(State::Attack));
    if (other) other->ReceivedKnifeAttack(false, 0);
}

void EnemyAI::ReceivedGunFier(bool, bool, float, engine::Transform*) {
    // Agent and animator hold still while the bullet is in flight; BulletReached starts the
    // animator again.
    if (engine::NavMeshAgent* a = agent.Get()) a->speed = 0;
    if (engine::Animator* an = animator.Get()) an->speed = 0;
}

void EnemyAI::BulletReached() {
    if (engine::Animator* an = animator.Get()) {
        // The speed must leave 0 or the death clip would not advance; at 0.3 it plays at just
        // under a third of normal pace.
        an->speed = 0.3f;
        an->SetTrigger(StateRecord(State::Death).StateHash);
    }
}

void EnemyAI::ReceivedMeleeAttack() {
    DT_LOG_ERROR("EnemyAI.ReceivedMeleeAttack: not implemented");
}
void EnemyAI::SetUpForMelee(int) {
    DT_LOG_ERROR("EnemyAI.SetUpForMelee: not implemented");
}
void EnemyAI::MeleeAttackReached() {
    DT_LOG_ERROR("EnemyAI.MeleeAttackReached: not implemented");
}
void EnemyAI::OnPlayerLocationReached() {
    DT_LOG_ERROR("EnemyAI.OnPlayerLocationReached: not implemented");
}
void EnemyAI::PauseAIState() {
    DT_LOG_ERROR("EnemyAI.PauseAIState: not implemented");
}
void EnemyAI::ResumeAIState() {
    DT_LOG_ERROR("EnemyAI.ResumeAIState: not implemented");
}

void EnemySight::Reflect(engine::TypeBuilder<EnemySight>& t) {
    t.Field("enemySightCollision", &EnemySight::enemySightCollision);
}

void EnemySight::Start() {
    // The list is gathered once, here; NPCs tagged or created later are not in it.
    crowd.clear();
    for (auto* go : engine::GameObject::FindGameObjectsWithTag("Crowd")) crowd.emplace_back(go);
}

void EnemySight::Update() {
    auto* self = gameObject()->GetComponent<EnemyAI>();
    for (auto& ref : crowd) {
        engine::GameObject* go = ref.Get();
        // The limit itself is outside: with the default 0.3, an NPC at 0.29 is attacked and one at
        // 0.3 is not. A reference that no longer resolves is passed over.
        if (!go || glm::length(go->transform()->position() - transform()->position()) >= enemySightCollision)
            continue;
        if (self) self->SetState(EnemyAI::StateRecord(EnemyAI::State::Attack));
        if (auto* ai = go->GetComponentInChildren<CrowdAI>(true)) ai->ReceivedKnifeAttack(false, 0);
    }
}

}  // namespace dt
