// ClipBinding: the curves of an animator graph's clips bound to the objects below the animator, and
// the per-frame sampling that writes them. Bind resolves every (path, property) once into a target
// table; Apply samples the current state's clip (and, in a transition, the next state's) and writes
// each target the playing clips animate: mixed by transition progress, rotations by slerp, a side
// without a curve standing in with the target's current value.
#pragma once

#include <array>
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
    // Euler angles and their three axis turns (cosine and sine of the half angles), so a rotation
    // whose other channels hold still is rebuilt from one new turn.
    struct Turns {
        glm::vec3 degrees{0};
        float cos[3] = {1, 1, 1};
        float sin[3] = {0, 0, 0};
        uint8_t known = 0;  // bit i: turn i is that of degrees[i]
        glm::quat Of(const glm::vec3& d);
    };
    // What a pass of one clip over a bone reads and writes, in one cache line.
    struct alignas(64) Target {
        ClipProperty property = ClipProperty::LocalPosition;
        uint8_t channels = 0;
        bool wrote = false;        // rotations: written, writtenDegrees and their turns are set
        uint16_t segment[4] = {};  // the current clip's curves: the key found last time
        // Rotations: the Euler angles last written without a blend, the rotation they made and
        // their axis turns. While the bone keeps that rotation, the angles read back are these,
        // with no conversion.
        glm::quat written{1, 0, 0, 0};
        glm::vec3 writtenDegrees{0};
        float cos[3] = {1, 1, 1};
        float sin[3] = {0, 0, 0};
    };
    static_assert(sizeof(Target) == 64);
    struct Slot {
        glm::vec4 value[2];
        uint8_t has = 0;           // bit 0: current clip wrote value[0], bit 1: next clip wrote value[1]
        uint8_t mask[2] = {};      // per side: the channels its curves wrote
        uint16_t segment[4] = {};  // the next clip's curves: the key found last time
    };
    // A state's curves: their targets are mCurveTargets[first, first + count).
    struct StateCurves {
        uint32_t first = 0;
        uint32_t count = 0;
        bool direct = false;  // its curves move distinct bones: sampled and written in one pass
    };
    // A target's objects for one Apply; a null transform when it (or its component) is gone.
    struct Live {
        Transform* transform = nullptr;
        Component* component = nullptr;
    };
    Live Resolve(size_t target) const;
    void Sample(int state, float stateTime, int side);
    void SampleDirect(int state, float stateTime);
    void Fill(const Target& t, Slot& s, Transform* tr, Component* c) const;
    glm::vec4 Read(const Target& t, Transform* tr, Component* c) const;
    void Write(size_t target, const Slot& s, float progress, Transform* tr, Component* c);
    // Sets a bone to Euler angles alone, keeping them for the next read.
    static void Rotate(Target& t, Transform* tr, const glm::vec3& degrees);

    const AnimatorController* mController = nullptr;
    std::vector<Target> mTargets;
    std::vector<Ref<Transform>> mTransforms;        // per target
    std::vector<Ref<Component>> mComponents;        // per target: canvas group, graphic, sprite or image
    std::vector<std::array<Turns, 2>> mBlendTurns;  // per target: both sides of a cross-fade
    std::vector<StateCurves> mStates;               // per state
    std::vector<int> mCurveTargets;                 // per curve of each state in turn; -1 when unbound
    std::vector<Slot> mSlots;
    std::vector<int> mTouched;
    std::vector<Live> mLive;  // per touched target
    std::vector<Ref<GameObject>> mModelRoots;
};

}  // namespace engine
