// ClipBinding: the curves of an animator graph's clips bound to the objects below the animator, and
// the per-frame sampling that writes them. Bind resolves every (path, property) once into a target
// table; Apply samples the current state's clip (and, in a transition, the next state's) and writes
// each target the playing clips animate: mixed by transition progress, rotations by slerp, a side
// without a curve standing in with the target's current value.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorCore.h"

namespace engine {

class Avatar;
class Component;
class GameObject;
class Transform;

class ClipBinding {
public:
    // Bone curves bind by path below root, or with an avatar by bone name among root's descendants;
    // interface curves always by path. Unresolved curves are left out.
    void Bind(Transform* root, const AnimatorController* controller, const Avatar* avatar);
    void Clear();
    bool bound() const { return mController != nullptr; }
    const AnimatorController* controller() const { return mController; }

    void Apply(AnimatorCore::PlayheadView current, AnimatorCore::PlayheadView next, float progress);

    size_t targetCount() const { return mTargets.size(); }
    // The children of root that hold bound bones: where a model's event receivers live.
    const std::vector<Ref<GameObject>>& modelRoots() const { return mModelRoots; }

    // Clip time (seconds) for a state time, by the state's length and loop flag.
    static float ClipTime(const AnimatorStateDef& state, const AnimationClip& clip, float stateTime);

private:
    // Euler angles of one side and their three axis turns, so a rotation whose other channels
    // hold still is rebuilt from one new turn.
    struct Turns {
        glm::vec3 degrees{0};
        glm::quat axis[3];
        uint8_t known = 0;  // bit i: axis[i] is the turn of degrees[i]
        glm::quat Of(const glm::vec3& d);
    };
    struct Target {
        ClipProperty property = ClipProperty::LocalPosition;
        uint8_t channels = 0;
        bool wrote = false;  // rotations: writtenDegrees and written are set
        Ref<Transform> transform;
        Ref<Component> component;  // canvas group, graphic, sprite renderer or image; else none
        // Rotations: the Euler angles last written without a blend and the rotation they made.
        // While the bone keeps that rotation, the angles read back are these, with no conversion.
        glm::vec3 writtenDegrees{0};
        glm::quat written{1, 0, 0, 0};
        Turns turns[2];
    };
    struct Slot {
        glm::vec4 value[2];
        uint8_t has = 0;              // bit 0: current clip wrote value[0], bit 1: next clip wrote value[1]
        uint8_t mask[2] = {};         // per side: the channels its curves wrote
        uint16_t segment[2][4] = {};  // per side and channel: the curve's key found last time
    };
    // A target's objects for one Apply; a null transform when it (or its component) is gone.
    struct Live {
        Transform* transform = nullptr;
        Component* component = nullptr;
    };
    static Live Resolve(const Target& t);
    void Sample(int state, float stateTime, int side);
    void SampleDirect(int state, float stateTime);
    void Fill(const Target& t, Slot& s, Transform* tr, Component* c) const;
    glm::vec4 Read(const Target& t, Transform* tr, Component* c) const;
    void Write(Target& t, const Slot& s, float progress, Transform* tr, Component* c);

    const AnimatorController* mController = nullptr;
    std::vector<Target> mTargets;
    std::vector<std::vector<int>> mStateMap;  // [state][curve] -> target, -1 when unbound
    std::vector<uint8_t> mDirect;             // [state]: its curves move distinct bones
    std::vector<Slot> mSlots;
    std::vector<int> mTouched;
    std::vector<Live> mLive;  // per touched target
    std::vector<Ref<GameObject>> mModelRoots;
};

}  // namespace engine
