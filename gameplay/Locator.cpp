/*
 * Awake fills two vectors in step, so mTempCount picks a copy's ParticleEffect and its
 * ParticleSystem with one index. A raised event passes Answers, then PlayNext wakes the copy in
 * turn and plays it; unless the point loops, a countdown on the copy itself later deactivates it.
 * The handlers are registered in OnEnable and removed in OnDisable, so a disabled locator does not
 * respond.
 */
#include "gameplay/Locator.h"

#include "platform/engine/Time.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/graphics/QualitySettings.h"

namespace dt {

void ParticleEffect::Disable(float time_) {
    mTime = time_;
    // Starting again from zero gives a copy that is reused before its time ran out the full new
    // duration.
    mTimer = 0;
    startTimer = true;
}

void ParticleEffect::Update() {
    if (!startTimer) return;
    mTimer += engine::Time::deltaTime;
    if (mTimer < mTime) return;
    startTimer = false;
    mTimer = 0;
    gameObject()->SetActive(false);
}

void Locator::Reflect(engine::TypeBuilder<Locator>& t) {
    t.Field("_ThisLocation", &Locator::_ThisLocation);
    t.Field("_Particle", &Locator::_Particle);
    t.Field("_TotalParticle", &Locator::_TotalParticle);
    t.Field("_Loop", &Locator::_Loop);
    t.Field("_PlayOnAwake", &Locator::_PlayOnAwake);
    t.Field("_GetSource", &Locator::_GetSource);
}

void Locator::Awake() {
    mIsGraphicsQualityHigh = engine::QualitySettings::GetQualityLevel() == kHighQuality;
    if (_Particle.empty()) return;
    for (int i = 0; i < _TotalParticle; ++i) {
        engine::GameObject* copy = engine::Instantiate(_Particle, transform(), false);
        // A failed copy ends the filling; the pool works with the copies made so far.
        if (!copy) return;
        copy->transform()->SetLocalPosition(glm::vec3(0));
        copy->transform()->SetLocalRotation(engine::Quaternion::identity);
        for (engine::ParticleSystem* ps : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->loop = _Loop;
            ps->playOnAwake = _PlayOnAwake;
        }
        mParticleEffects.emplace_back(copy->AddComponent<ParticleEffect>());
        copy->SetActive(false);
        // A copy without a ParticleSystem on its root still gets an entry, which keeps both
        // vectors aligned; PlayNext then shows it for 1 second.
        mParticleSystems.emplace_back(copy->GetComponent<engine::ParticleSystem>());
    }
}

void Locator::OnEnable() {
    OnParticleEffectsEvent.Add(this, [this](Location l, engine::GameObject* s) { ShowParticle(l, s); });
    OnParticleEffectAtPointEvent.Add(
        this, [this](Location l, engine::GameObject* s, glm::vec3 p) { ShowParticleAtPoint(l, s, p); });
}

void Locator::OnDisable() {
    OnParticleEffectsEvent.Remove(this);
    OnParticleEffectAtPointEvent.Remove(this);
}

bool Locator::Answers(Location location_, engine::GameObject* source_) const {
    // The cheap tests first: every locator hears every NPC's shots.
    if (!mIsGraphicsQualityHigh || location_ != _ThisLocation) return false;
    // With _GetSource set, a null source is refused.
    return !_GetSource || (source_ && transform()->IsChildOf(source_->transform()));
}

void Locator::PlayNext() {
    ++mPlayCount;
    if (mParticleEffects.empty()) return;
    if (mTempCount >= int(mParticleEffects.size())) mTempCount = 0;
    ParticleEffect* effect = mParticleEffects[size_t(mTempCount)].Get();
    engine::ParticleSystem* ps = mParticleSystems[size_t(mTempCount)].Get();
    if (effect) {
        effect->gameObject()->SetActive(true);
        if (ps) ps->Play(true);
        if (!_Loop) effect->Disable(ps ? ps->duration : 1.f);
    }
    // Three copies play as 0, 1, 2, 0; the fourth call takes copy 0 even if it is still playing.
    mTempCount = (mTempCount + 1) % int(mParticleEffects.size());
}

void Locator::ShowParticle(Location location_, engine::GameObject* source_) {
    if (Answers(location_, source_)) PlayNext();
}

void Locator::ShowParticleAtPoint(Location location_, engine::GameObject* source_, glm::vec3 position_) {
    if (!Answers(location_, source_)) return;
    // The locator itself moves, and its pooled children move with it.
    transform()->SetPosition(position_);
    PlayNext();
}

}  // namespace dt
