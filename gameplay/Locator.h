// Locator: a particle point at a named body or effect location with a small pool of particle
// instances. It listens to the static OnParticleEffectsEvent and plays the next pooled instance when
// its location is called (only at the highest graphics quality; with `_GetSource` only for calls
// raised from its own object or one above it).
#pragma once

#include <vector>

#include "gameplay/MissionSignals.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"

namespace dt {

class Locator : public engine::Component {
    ENGINE_COMPONENT(Locator, engine::Component)
    static void Reflect(engine::TypeBuilder<Locator>& t);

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
    // The pooled instances, used in turn.
    const std::vector<engine::Ref<engine::GameObject>>& Pool() const { return mPool; }
    int PlayCount() const { return mPlayCount; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Answers(Location location_, engine::GameObject* source_) const;
    void PlayNext();

    std::vector<engine::Ref<engine::GameObject>> mPool;
    int mTempCount = 0;
    int mPlayCount = 0;
    bool mIsGraphicsQualityHigh = true;
};

}  // namespace dt
