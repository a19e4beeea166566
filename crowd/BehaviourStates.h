// RegisterBehaviourStates: the movement, patrol, escape, pose and prop states and their point
// components (called by RegisterCrowdComponents).
#pragma once

namespace dt {

void RegisterBehaviourStates();

}  // namespace dt
