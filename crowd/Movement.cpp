/*
 * Gives walking and running NPCs a trigger and a speed, and tells when an agent has reached a
 * point. Start settles both before the base start runs, and Update watches for an injury that
 * comes later. The arrival test also steers, so it has effects even when it answers false.
 */
#include "crowd/Movement.h"

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void Movement::Reflect(engine::TypeBuilder<Movement>& t) {
    t.Field("_MovementType", &Movement::_MovementType);
}

Movement::Movement() : mAnimationState(engine::Animator::StringToHash("Idle")) {}

void Movement::Start() {
    switch (_MovementType) {
        case MovementType::Run:
            mAnimationState = engine::Animator::StringToHash("Run");
            SetSpeed(mRunSpeed);
            mLimpSpeed = 1.5f;
            break;
        case MovementType::Walk:
            mAnimationState = engine::Animator::StringToHash("Walk");
            SetSpeed(mWalkSpeed);
            mLimpSpeed = 0.4f;
            break;
        default:
            mAnimationState = engine::Animator::StringToHash("Walk");
            SetSpeed(mWalkSpeed);
            break;
    }
    CrowdAI* ai = CrowdAIInstance();
    engine::Animator* anim = ai ? ai->CrowdAnimator() : nullptr;
    if (ai && ai->Injured()) {
        if (anim) anim->SetBool("Limping", true);
        SetSpeed(mLimpSpeed);
    }
    State::Start();
    // A random offset keeps NPCs that share a clip from stepping in unison.
    if (anim) anim->SetFloat("CycleOffset", engine::Random::Range(0.f, 1.f));
}

void Movement::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || !ai->Injured() || mCallOnce) return;
    engine::Animator* anim = ai->CrowdAnimator();
    if (anim) anim->SetBool("Limping", true);
    SetSpeed(mLimpSpeed);
    // The state is already running here, so the slower speed is also written to the agent itself.
    if (engine::NavMeshAgent* agent = ai->Agent()) agent->speed = Speed();
    mCallOnce = true;
    if (anim) anim->SetFloat("CycleOffset", engine::Random::Range(0.f, 1.f));
}

bool NpcArrivedAt(CrowdAI* ai_, glm::vec3 target_, bool straight_, bool looseSpeed_) {
    engine::NavMeshAgent* agent = ai_ ? ai_->Agent() : nullptr;
    if (!agent || !agent->isActiveAndEnabled()) return false;
    ai_->transform()->LookAt(agent->steeringTarget());
    agent->SetDestination(target_);
    float straight = glm::length(ai_->transform()->position() - target_);
    // The remaining distance is read only once the path to the new destination has been worked
    // out.
    if (agent->pathPending()) return false;
    if (agent->remainingDistance() > agent->stoppingDistance) return false;
    // The agent stops at its stopping distance up to its rounding (1e-4).
    if (straight_ && straight > agent->stoppingDistance + 1e-4f) return false;
    if (!agent->hasPath()) return true;
    glm::vec3 v = agent->velocity();
    // The loose test cuts the squared speed to a whole number: 0.6 squared is 0.36 and becomes 0,
    // standing, while a speed of 1 stays 1, moving. The strict test needs exactly 0.
    return looseSpeed_ ? int(glm::dot(v, v)) == 0 : glm::length(v) == 0;
}

}  // namespace dt
