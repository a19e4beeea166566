#include "gameplay/Locator.h"

#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/graphics/QualitySettings.h"

namespace dt {

namespace {
constexpr int kHighQuality = 2;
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
    if (_Particle.name.empty()) return;
    for (int i = 0; i < _TotalParticle; ++i) {
        engine::GameObject* go = engine::Instantiate(_Particle, transform(), false);
        if (!go) return;
        go->transform()->SetLocalPosition(glm::vec3(0));
        go->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->loop = _Loop;
            ps->playOnAwake = _PlayOnAwake;
        }
        go->SetActive(false);
        mPool.emplace_back(go);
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
    if (!mIsGraphicsQualityHigh) return false;
    if (_GetSource) {
        if (!source_) return false;
        bool below = false;
        for (engine::Transform* t = transform(); t; t = t->parent())
            if (t->gameObject() == source_) below = true;
        if (!below) return false;
    }
    return location_ == _ThisLocation;
}

void Locator::PlayNext() {
    ++mPlayCount;
    if (mPool.empty()) return;
    if (mTempCount >= int(mPool.size())) mTempCount = 0;
    if (engine::GameObject* go = mPool[size_t(mTempCount)].Get()) {
        go->SetActive(true);
        if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play(true);
    }
    mTempCount = (mTempCount + 1) % int(mPool.size());
}

void Locator::ShowParticle(Location location_, engine::GameObject* source_) {
    if (Answers(location_, source_)) PlayNext();
}

void Locator::ShowParticleAtPoint(Location location_, engine::GameObject* source_, glm::vec3 position_) {
    if (!Answers(location_, source_)) return;
    transform()->SetPosition(position_);
    PlayNext();
}

}  // namespace dt
