// AnimatorCore: the running state machine of one animator (one layer): parameters, the current state
// and an optional transition, clip time, events and state behaviours. It knows nothing of objects;
// the Animator component owns one, picks scaled or unscaled time by updateMode and routes events.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace engine {

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0;  // whole part counts completed loops
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // progress 0..1
    float duration = 0;        // seconds
};

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

class AnimatorCore {
public:
    explicit AnimatorCore(std::shared_ptr<const AnimatorController> controller = nullptr);
    ~AnimatorCore();
    AnimatorCore(const AnimatorCore&) = delete;
    AnimatorCore& operator=(const AnimatorCore&) = delete;

    // Resets parameters and state to the controller's defaults; behaviours are made anew.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return mController; }

    // Advances by dt seconds times speed. Speed 0 freezes everything (time, transitions, events,
    // behaviours); triggers stay latched.
    void Update(float dt);
    // Picks the delta by updateMode: unscaled for UnscaledTime, else scaled.
    void Tick(float scaledDt, float unscaledDt);

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;  // the component culls
    bool applyRootMotion = false;                                          // kept as data

    // Parameters; a missing name or a wrong type logs a warning and does nothing (reads give 0).
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int32_t id, float v);
    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetInteger(int32_t id, int v);
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetBool(int32_t id, bool v);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t id);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int32_t id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int32_t id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int32_t id) const;
    bool IsTriggerSet(int32_t id) const;  // a latched trigger not yet consumed
    bool HasParameter(int32_t id) const;

    // Layer 0 only; other layers give empty results.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;  // zeroed outside a transition
    bool IsInTransition(int layerIndex) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const;
    bool HasState(int layerIndex, int32_t stateHash) const;

    // Requests applied at the next Update that runs. The default normalisedTime starts the state at its
    // cycle offset. A zero-length cross-fade into the current state restarts it.
    static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kDefaultTime);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kDefaultTime) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kDefaultTime);
    void CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1,
                              float normalizedTimeOffset = kDefaultTime);

    // Clip events crossed during Update; the component routes them to its object's message names.
    using EventSink = std::function<void(const AnimationEvent&)>;
    void SetEventSink(EventSink sink) { mEventSink = std::move(sink); }

    // A non-owning back pointer for behaviours to reach the owning component; set by that component.
    void SetUserData(void* data) { mUserData = data; }
    void* UserData() const { return mUserData; }

    // What plays on layer 0, for sampling clips: state index (-1: none) and state time in seconds.
    struct PlayheadView {
        int state = -1;
        float time = 0;
    };
    PlayheadView currentPlayhead() const { return {mCurrent.state, mCurrent.time}; }
    PlayheadView nextPlayhead() const { return {mNext.state, mNext.time}; }  // -1 outside a transition
    float transitionProgress() const { return GetAnimatorTransitionInfo(0).normalizedTime; }

    // Behaviour instances of a state (for tests and the component wrapper).
    std::vector<StateMachineBehaviour*> GetBehaviours(int32_t stateHash) const;

private:
    struct Runtime;
    struct Playhead {
        int state = -1;
        float time = 0;     // state time in seconds
        bool fresh = true;  // events at the start time are still due
    };
    struct Request {
        int state = -1;
        float duration = 0;  // seconds
        bool normalizedDuration = false;
        float offset = kDefaultTime;
    };

    const AnimatorStateDef* Def(int state) const;
    AnimatorStateInfo InfoOf(const Playhead& p) const;
    int Param(int32_t id, AnimatorParameterType type, const char* what) const;
    float StartTime(int state, float normalizedOffset) const;
    bool Advance(Playhead& p, float dt, uint64_t generation);
    bool CallBehaviours(int state, int hook, const Playhead& p, uint64_t generation);
    bool ConditionsHold(const AnimatorTransitionDef& t, double prevNorm, double curNorm) const;
    void ConsumeTriggers(const AnimatorTransitionDef& t);
    bool StartTransition(int target, float seconds, float offset, uint64_t generation);
    bool FinishTransition(uint64_t generation);
    void SetFlag(int parameter, bool value);  // a bool or trigger, keeping mGatesUp

    std::shared_ptr<const AnimatorController> mController;
    std::shared_ptr<Runtime> mRuntime;
    Playhead mCurrent;
    Playhead mNext;
    float mTransitionElapsed = 0;
    float mTransitionDuration = 0;
    bool mEntered = false;  // the default state's enter has run
    bool mHasBehaviours = false;
    int mGatesUp = 0;  // gate parameters (AnimatorParameterDef::gate) now set
    bool mUpdating = false;
    uint64_t mGeneration = 0;  // bumped by anything that replaces the state, to stop a running step
    std::vector<Request> mRequests;
    // Graphs and runtimes replaced while a step runs, kept until it ends.
    struct Retired {
        std::shared_ptr<const AnimatorController> controller;
        std::shared_ptr<Runtime> runtime;
    };
    std::vector<Retired> mRetired;
    EventSink mEventSink;
    void* mUserData = nullptr;
};

}  // namespace engine
