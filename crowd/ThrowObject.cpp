/*
 * Two throws that share the same opening: Start puts the prop on its bone, and the animation's
 * in-between event releases it. ThrowObject then flies the prop itself in Update and completes on
 * reaching the aim point, where OnCompleted deals the hit before switching state. ThrowCoconut
 * leaves the flight to the rigidbody and completes from the animation's end event.
 */
#include "crowd/ThrowObject.h"

#include "crowd/CrowdAI.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

void ThrowObject::Reflect(engine::TypeBuilder<ThrowObject>& t) {
    t.Field("_Target", &ThrowObject::_Target);
}

ThrowObject::ThrowObject() : mAnimationState(engine::Animator::StringToHash("ThrowObject")) {}

void ThrowObject::Start() {
    State::Start();
    mTargetTransform = ResolveTarget(_Target.Get());
    mHolderGo = InstantiateHolder();
    onMidEvent = false;
    if (CrowdAI* ai = CrowdAIInstance(); ai && mTargetTransform)
        ai->transform()->LookAt(mTargetTransform.Get());
}

void ThrowObject::AnimationStateInBetweenEvent() {
    engine::GameObject* prop = mHolderGo.Get();
    if (!prop) return;
    onMidEvent = true;
    // From here Update moves the prop in world space, so it must stop following the hand.
    prop->transform()->SetParent(nullptr, true);
    if (auto* trail = prop->GetComponentInChildren<engine::TrailRenderer>(true)) {
        trail->sortingOrder = 10;
        trail->startWidth = 0.01f;
        trail->endWidth = 0;
        trail->SetEnabled(false);
    }
}

void ThrowObject::Update() {
    State::Update();
    engine::GameObject* prop = mHolderGo.Get();
    engine::Transform* target = mTargetTransform.Get();
    if (!prop || !target) return;
    glm::vec3 aim = target->position() + glm::vec3(0, 0.5f, 0);
    if (onMidEvent) {
        // RotateAround shifts the prop as well as turning it, so MoveTowards comes second and
        // closes in from the swung position. A 0.02 s frame brings it at most 0.06 units closer.
        prop->transform()->RotateAround(target->position(), glm::vec3(1, 0, 0),
                                        -20 * engine::Time::deltaTime);
        prop->transform()->SetPosition(
            engine::Vector3::MoveTowards(prop->transform()->position(), aim, 3 * engine::Time::deltaTime));
    }
    // Testing for zero works because MoveTowards returns the aim point itself once the rest of the
    // way fits in one step.
    if (glm::length(prop->transform()->position() - aim) <= 0) OnCompleted();
}

void ThrowObject::OnCompleted() {
    CrowdAI* ai = CrowdAIInstance();
    engine::Transform* target = mTargetTransform.Get();
    CrowdAI* victim = target ? target->gameObject()->GetComponentInParent<CrowdAI>(true) : nullptr;
    if (victim) {
        victim->ReceivedThrowableAttack(false, ThrowableType::Banana, ai ? ai->Damage() : 0,
                                        ai ? ai->transform() : nullptr);
        if (engine::Animator* anim = victim->CrowdAnimator()) anim->speed = 1;
    } else if (HeroScript* hero = ai ? ai->Hero() : nullptr) {
        hero->ReceivedObjectAttack();
    }
    // Once landed the prop stays there; it never flies again.
    onMidEvent = false;
    // Cleared before the switch, so a later Update or in-between event finds no prop and cannot
    // land the same throw twice.
    mHolderGo = nullptr;
    State::OnCompleted();
}

ThrowCoconut::ThrowCoconut() : mAnimationState(engine::Animator::StringToHash("ThrowCoconut")) {}

void ThrowCoconut::Start() {
    State::Start();
    // Has to precede the lookup, so that the new prop is already on its bone when the controller's
    // children are searched.
    InstantiateHolder();
    if (CrowdAI* ai = CrowdAIInstance())
        mHolderInstance = ai->gameObject()->GetComponentInChildren<HolderInstance>(true);
}

void ThrowCoconut::AnimationStateInBetweenEvent() {
    HolderInstance* prop = mHolderInstance.Get();
    if (!prop) return;
    if (auto* body = prop->gameObject()->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    prop->transform()->SetParent(nullptr, true);
}

}  // namespace dt
