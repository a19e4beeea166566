/*
 * Throw aims the object and starts the first leg, which Update flies towards a point above the
 * target's origin. On arrival the NPC is told, and a bouncing object goes through GotHit, which
 * picks a landing place, and Bounce, which starts the second leg. Two flags tell the legs apart,
 * and both legs share Step and the destination in mModifiedPos. After the second leg the object is
 * deactivated; one that cannot bounce stays where it hit.
 */
#include "gameplay/ThrowableTravel.h"

#include "core/SoundManager.h"
#include "gameplay/HeroScript.h"
#include "gameplay/Locator.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/Throwable.h"
#include "gameplay/WinCamHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

void ThrowableTravel::Reflect(engine::TypeBuilder<ThrowableTravel>& t) {
    t.Field("_CanBounce", &ThrowableTravel::_CanBounce);
    t.Field("_Range", &ThrowableTravel::_Range);
}

HeroScript* ThrowableTravel::Hero() {
    if (!mHero) mHero = engine::FindObjectOfType<HeroScript>(true);
    return mHero.Get();
}

void ThrowableTravel::Throw(engine::Transform* target_, ThrowableType, bool missionSuccss_) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXSound(SoundManager::SFX::THROWABLE, false, 1);
    if (!target_) {
        DT_LOG_ERROR("ThrowableTravel: a throw without a target; the object is put away");
        gameObject()->SetActive(false);
        return;
    }
    // The whole flight state is reset, so an object thrown before starts afresh.
    mFirstTransition = true;
    mSecondTransition = false;
    mSuccessCameraSwitchedOn = false;
    mMissionSuccess = missionSuccss_;
    // Leaving the parent with the world position kept stops the thrower's movement from carrying
    // the object along.
    transform()->SetParent(nullptr, true);
    mTargetTrans = target_;
    transform()->LookAt(target_->position());
    mHuman = target_->gameObject()->GetComponentInParent<MissionNpc>(true);
    if (MissionNpc* npc = mHuman.Get()) {
        npc->HideThrowableIcon();
        npc->SetAgentSpeed(0);
        // The victim stands still and moves at a tenth of its speed during the flight; Bounce sets
        // the animation back to 1.
        npc->SetAnimatorSpeed(0.1f);
    }
}

bool ThrowableTravel::Step(glm::vec3 point_, glm::vec3 pivot_) {
    float dt = engine::Time::deltaTime;
    transform()->RotateAround(pivot_, transform()->right(), mSpeed * dt);
    glm::vec3 p = engine::Vector3::MoveTowards(transform()->position(), point_, mSpeed * 0.5f * dt);
    // Snapping to the point within kArrival is what makes the exact comparison below reliable.
    if (engine::Vector3::Distance(p, point_) <= kArrival) p = point_;
    transform()->SetPosition(p);
    return p == point_;
}

void ThrowableTravel::Update() {
    if (mFirstTransition) {
        engine::Transform* target = mTargetTrans.Get();
        if (!target) {
            // The NPC went away mid-flight: nothing to hit.
            DT_LOG_WARNING("ThrowableTravel: the target is gone; the thrown object is put away");
            mFirstTransition = false;
            gameObject()->SetActive(false);
            return;
        }
        // Recomputed on each update so that the flight follows a moving target; the offset is in
        // the target's own space and scales with it.
        mModifiedPos = target->TransformPoint({0, 1, 0});
        bool arrived = Step(mModifiedPos, target->position());
        // Measured before GotHit, which may overwrite mModifiedPos with the landing place.
        float distance = engine::Vector3::Distance(transform()->position(), mModifiedPos);
        if (arrived) {
            mFirstTransition = false;
            mHuman = target->gameObject()->GetComponentInParent<MissionNpc>(true);
            if (MissionNpc* npc = mHuman.Get()) npc->ThrowableReached();
            if (_CanBounce) GotHit();
        }
        // The win camera starts within 5 units of the hit. The flag is set only once a camera was
        // found, so the search repeats on later updates of this leg.
        if (mMissionSuccess && distance < 5 && !mSuccessCameraSwitchedOn) {
            if (WinCamHandler* cam = engine::FindObjectOfType<WinCamHandler>(true)) {
                cam->Activate(target, WinCamHandler::WinType::Throwable);
                mSuccessCameraSwitchedOn = true;
            }
        }
    } else if (mSecondTransition) {
        // If the target disappears during the bounce, the last known pivot is kept and the leg
        // still finishes.
        if (engine::Transform* target = mTargetTrans.Get()) mBouncePivot = target->position();
        if (Step(mModifiedPos, mBouncePivot)) {
            mSecondTransition = false;
            gameObject()->SetActive(false);
        }
    }
}

void ThrowableTravel::GotHit() {
    // The first collider in range that has a Dustbin takes the object, even if another one is
    // nearer.
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform()->position(), _Range))
        if (c->gameObject()->GetComponent<Dustbin>()) {
            Bounce(c->gameObject()->transform()->position());
            return;
        }
    engine::Transform* target = mTargetTrans.Get();
    glm::vec3 base = target ? target->position() : transform()->position();
    // The two coordinates come from separate draws, each between -1 and 1, so a target at (4, 0,
    // 6) gives a landing place between (3, 0, 5) and (5, 0, 7), at the height of its origin.
    float x = engine::Random::insideUnitCircle().x;
    float z = engine::Random::insideUnitCircle().y;
    Bounce(base + glm::vec3(x, 0, z));
}

void ThrowableTravel::Bounce(glm::vec3 targetPos_) {
    mModifiedPos = targetPos_;
    // Stored now so that the second leg has a pivot even if the target is gone by the next update.
    if (engine::Transform* target = mTargetTrans.Get()) mBouncePivot = target->position();
    mSecondTransition = true;
    transform()->LookAt(targetPos_);
    if (MissionNpc* npc = mHuman.Get()) {
        npc->ShowParticle(int(Location::ThrowableCoins));
        npc->SetAnimatorSpeed(1);
    }
}

}  // namespace dt
