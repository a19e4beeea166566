// Locator: a particle point at a named body or effect location with a small pool of particle
// instances used in turn; it plays when Locator::OnParticleEffectsEvent names its location (and,
// with `_GetSource`, comes from its own object or an ancestor). ParticleEffect switches a played
// instance off after its duration. Points play only at graphics quality level 2, read at creation.
#pragma once

#include <vector>

#include "gameplay/MissionSignals.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Templates.h"

namespace engine {
class ParticleSystem;
}

namespace dt {

// Location (the named points) and LocatorSignals live in MissionSignals.h, where the crowd raises them.

class ParticleEffect : public engine::Component {
    ENGINE_COMPONENT(ParticleEffect, engine::Component)

    float mTime = 1;
    float mTimer = 0;
    bool startTimer = false;

    void Disable(float time_);
    void Update() override;
};

class Locator : public engine::Component {
    ENGINE_COMPONENT(Locator, engine::Component)
    static void Reflect(engine::TypeBuilder<Locator>& t);

    static constexpr int kHighQuality = 2;
    // The same list as LocatorSignals::OnParticleEffectsEvent, which the crowd raises.
    static inline engine::Event<Location, engine::GameObject*>& OnParticleEffectsEvent =
        LocatorSignals::OnParticleEffectsEvent;
    static inline engine::Event<Location, engine::GameObject*, glm::vec3> OnParticleEffectAtPointEvent;

    Location _ThisLocation = Location::CrowdGun;
    engine::TemplateRef _Particle;
    int _TotalParticle = 3;
    bool _Loop = false;
    bool _PlayOnAwake = false;
    bool _GetSource = false;

    void ShowParticle(Location location_, engine::GameObject* source_);
    void ShowParticleAtPoint(Location location_, engine::GameObject* source_, glm::vec3 position_);
    int NextInstance() const { return mTempCount; }
    // Calls this point answered (also without a template).
    int PlayCount() const { return mPlayCount; }
    const std::vector<engine::Ref<engine::ParticleSystem>>& Pool() const { return mParticleSystems; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Answers(Location location_, engine::GameObject* source_) const;
    void PlayNext();

    std::vector<engine::Ref<engine::ParticleSystem>> mParticleSystems;
    std::vector<engine::Ref<ParticleEffect>> mParticleEffects;
    int mTempCount = 0;
    int mPlayCount = 0;
    bool mIsGraphicsQualityHigh = true;
};

}  // namespace dt
