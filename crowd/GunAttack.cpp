/*
 * Runs a shooting cycle between the animator, the gun and the bullets. A pause timer fires the
 * shooting trigger, the end of that animation sends a bullet and restarts the timer, and the
 * bullet's landing deals the hit and counts towards completion. Shots are therefore spaced by
 * animation and pause, while progress depends on arrivals. On entry the timer starts part of the
 * way through the pause, so the first shot comes after a wait that differs from NPC to NPC.
 */
#include "crowd/GunAttack.h"

#include "crowd/CrowdAI.h"
#include "crowd/Gun.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

namespace {
const int32_t kIdle = engine::Animator::StringToHash("Idle");

// A fraction in [0, 1) of the NPC's own, the same each entry (the random stream is left alone).
float PhaseOf(uint64_t id) {
    // Mixes the id so that neighbouring ids give unrelated fractions. The final shift keeps the
    // top 24 bits, which a float holds exactly, so the division by 2^24 stays below 1.
    id += 0x9e3779b97f4a7c15ull;
    id = (id ^ (id >> 30)) * 0xbf58476d1ce4e5b9ull;
    id = (id ^ (id >> 27)) * 0x94d049bb133111ebull;
    return float(id >> 40) / float(1 << 24);
}
}  // namespace

void GunAttack::Reflect(engine::TypeBuilder<GunAttack>& t) {
    t.Field("_Target", &GunAttack::_Target);
    t.Field("_TotalShoots", &GunAttack::_TotalShoots);
    t.Field("delay", &GunAttack::delay);
}

GunAttack::GunAttack() : mAnimationState(engine::Animator::StringToHash("GunAttack")) {}

void GunAttack::Start() {
    State::Start();
    InstantiateHolder();
    // The result is stored back, so the aiming, firing and hit code below all use the same target.
    _Target = ResolveTarget(_Target.Get());
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    LookAtLevel(ai->transform(), _Target.Get());
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::BulletFired, ai->RootObject());
    mGun = ai->gameObject()->GetComponentInChildren<Gun>(true);
    WaitBeforeFirstShot();
}

void GunAttack::OnEnable() {
    State::OnEnable();
    WaitBeforeFirstShot();
}

// Entry fired the shooting trigger; take it back and stand for a part of the pause of the NPC's own,
// as if the last shot were that long ago. Drawn once an entry (OnEnable and Start both enter).
void GunAttack::WaitBeforeFirstShot() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || delay <= 0) return;
    // The second call within an entry keeps the timer already drawn, yet goes on to swap the
    // triggers again.
    if (mWaitingEntry != EntryCount()) {
        mWaitingEntry = EntryCount();
        // The wait left is delay times the fraction: with a delay of 2 and a fraction of 0.25 the
        // timer starts at 1.5, so the first animation is 0.5 s away.
        timer = delay - delay * PhaseOf(ai->RootObject()->GetInstanceID());
        startTimer = true;
    }
    // Once the wait has run out in this entry, the shooting trigger is due and must not be taken
    // back.
    if (!startTimer) return;
    if (engine::Animator* anim = ai->CrowdAnimator()) {
        anim->ResetTrigger(mAnimationState);
        anim->SetTrigger(kIdle);
    }
}

void GunAttack::AnimationStateCompleteEvent() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    LookAtLevel(ai->transform(), _Target.Get());
    if (Gun* gun = mGun.Get(); gun && _Target) gun->FireBullet(_Target->gameObject());
    // The pause counts from the end of the animation, so a long bullet flight does not slow the
    // rhythm.
    startTimer = true;
    timer = 0;
}

void GunAttack::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || !startTimer) return;
    timer += engine::Time::deltaTime;
    if (timer < delay) return;
    startTimer = false;
    timer = 0;
    if (ai->IsDead()) return;
    LookAtLevel(ai->transform(), _Target.Get());
    if (engine::Animator* anim = ai->CrowdAnimator()) anim->SetTrigger(mAnimationState);
}

void GunAttack::OnBulletReached() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    ++mNumberOfTimes;
    LandShot(ai, _Target.Get());
    // With a total of 3 the third arrival completes the state. The timer is stopped first, so a
    // pause still running cannot start another shot.
    if (mNumberOfTimes >= _TotalShoots && _TotalShoots >= 0) {
        Reset();
        OnCompleted();
    }
}

void GunAttack::CheckData(const Report& report_) {
    State::CheckData(report_);
    if (_Target && !_Target->gameObject()->GetComponentInChildren<CrowdAI>(true)) {
        report_("target '" + _Target->gameObject()->name + "' has no NPC controller; the hero is the target");
        _Target = nullptr;
    }
    if (CrowdAI* ai = CrowdAIInstance();
        ai && !ai->gameObject()->GetComponentInChildren<Gun>(true) && _Holder._Go.empty())
        report_("the NPC has no gun to shoot with");
}

}  // namespace dt
