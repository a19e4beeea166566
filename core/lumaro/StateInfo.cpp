/*
 * Builds a screen state from its name and scene group, keeping the group's address, so the group
 * must outlive it.
 */
#include "core/lumaro/StateInfo.h"

#include "platform/engine/anim/AnimatorController.h"

namespace dt {

// The hash is taken before the name is moved away, which relies on mStateHash being declared
// before mStateName.
StateInfo::StateInfo(std::string stateName_, SceneInfo& sceneTag_)
    : mStateHash(engine::StringToHash(stateName_)),
      mStateName(std::move(stateName_)),
      mSceneTag(&sceneTag_) {}

}  // namespace dt
