// StateInfo: one screen state: its name (also the name of the controller animator's state and
// trigger), the animator hash of that name and its scene group. Fixed at construction. States are
// passed around as `const StateInfo*`; null means "no state".
#pragma once

#include <cstdint>
#include <string>

namespace dt {

class SceneInfo;

class StateInfo {
public:
    StateInfo(std::string stateName_, SceneInfo& sceneTag_);
    StateInfo(const StateInfo&) = delete;
    StateInfo& operator=(const StateInfo&) = delete;

    const std::string& StateName() const { return mStateName; }
    int32_t StateHash() const { return mStateHash; }
    SceneInfo* StateSceneTag() const { return mSceneTag; }

private:
    int32_t mStateHash;
    std::string mStateName;
    SceneInfo* mSceneTag;
};

}  // namespace dt
