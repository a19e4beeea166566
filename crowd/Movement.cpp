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
    if (anim) anim->SetFloat("CycleOffset", engine::Random::Range(0.f, 1.f));
}

void Movement::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || !ai->Injured() || mCallOnce) return;
    engine::Animator* anim = ai->CrowdAnimator();
    if (anim) anim->SetBool("Limping", true);
    SetSpeed(mLimpSpeed);
    if (engine::NavMeshAgent* agent = ai->Agent()) agent->speed = Speed();
    mCallOnce = true;
    if (anim) anim->SetFloat("CycleOffset", engine::Random::Range(0.f, 1.f));
}

bool Movement::ArrivedAt(glm::vec3 target_, bool straight_) {
    CrowdAI* ai = CrowdAIInstance();
    engine::NavMeshAgent* agent = ai ? ai->Agent() : nullptr;
    if (!agent || !agent->isActiveAndEnabled()) return false;
    ai->transform()->LookAt(agent->steeringTarget());
    agent->SetDestination(target_);
    float straight = glm::length(ai->transform()->position() - target_);
    if (agent->pathPending()) return false;
    if (agent->remainingDistance() > agent->stoppingDistance) return false;
    if (straight_ && straight > agent->stoppingDistance) return false;
    return !agent->hasPath() || glm::length(agent->velocity()) == 0;
}

}  // namespace dt
