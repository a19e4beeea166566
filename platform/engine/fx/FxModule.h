// Registration of ParticleSystem and TrailRenderer and their frame hooks ("particles" at
// Phase::PreLateUpdate, "trails" at Phase::PostLateUpdate). Idempotent; the first system or trail
// also calls it.
#pragma once

namespace engine {

void RegisterFxComponents();

}  // namespace engine
