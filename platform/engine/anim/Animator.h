// Animator: the component that runs an animator graph (AnimatorCore) on its object. The graph is
// named in content (field "runtimeAnimatorController": content/animators/<name>.json) or assigned
// at run time. Enabled animators step once a frame in the PostUpdate phase, before tweens: on
// unscaled time when updateMode is UnscaledTime (so they run at time scale 0), in the fixed step
// for AnimatePhysics, else on scaled time. After each step the playing clips are sampled onto the
// bound objects (ClipBinding); with a culling mode other than AlwaysAnimate no sampling happens
// while no camera sees a renderer below the object (CullCompletely stops the graph too).
// Clip events call the registered message of that name on every component of the object and of
// each bound model's root (the child holding the bones), so receivers may sit on a model below a
// rig. Bones bind again when the graph or the avatar changes and when the object is enabled.
// State behaviours reach the component with Animator::Of(core).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/anim/AnimatorCore.h"
#include "platform/engine/anim/ClipBinding.h"

namespace engine {

class Avatar;

ENGINE_ENUM(AnimatorUpdateMode, "Normal", "AnimatePhysics", "UnscaledTime")
ENGINE_ENUM(AnimatorCullingMode, "AlwaysAnimate", "CullUpdateTransforms", "CullCompletely")

class Animator : public Component {
    ENGINE_COMPONENT(Animator, Component)
    static void Reflect(TypeBuilder<Animator>& t);

    // Content fields, copied to the core before every step.
    AssetRef runtimeAnimatorController;  // graph name
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool applyRootMotion = false;  // kept as data
    AssetRef avatar;               // content/avatars/<name>.json; empty: bones bind by path
    // False: deactivating the object resets parameters and state, as the common engine does.
    bool keepAnimatorStateOnDisable = false;

    Animator();
    ~Animator() override;

    // Assigning restarts the graph from its defaults. By name loads (and caches) the content file;
    // an empty name or null removes the graph.
    void SetController(std::string_view name);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return mCore.controller(); }

    // Binds the bones again by the new avatar (by name; empty or null: by path).
    void SetAvatar(std::string_view name);
    void SetAvatar(std::shared_ptr<const Avatar> avatar);
    const std::shared_ptr<const Avatar>& currentAvatar() const { return mAvatar; }
    // Binds again now (after swapping the model below the object, say).
    void Rebind();
    const ClipBinding& binding() const { return mBinding; }
    // A renderer below the object lies in some enabled camera's view.
    bool IsSeenByCamera() const;

    static int32_t StringToHash(std::string_view name) { return engine::StringToHash(name); }

    void SetTrigger(std::string_view name) { mCore.SetTrigger(name); }
    void SetTrigger(int32_t id) { mCore.SetTrigger(id); }
    void ResetTrigger(std::string_view name) { mCore.ResetTrigger(name); }
    void ResetTrigger(int32_t id) { mCore.ResetTrigger(id); }
    void SetBool(std::string_view name, bool v) { mCore.SetBool(name, v); }
    void SetBool(int32_t id, bool v) { mCore.SetBool(id, v); }
    void SetFloat(std::string_view name, float v) { mCore.SetFloat(name, v); }
    void SetFloat(int32_t id, float v) { mCore.SetFloat(id, v); }
    void SetInteger(std::string_view name, int v) { mCore.SetInteger(name, v); }
    void SetInteger(int32_t id, int v) { mCore.SetInteger(id, v); }
    bool GetBool(std::string_view name) const { return mCore.GetBool(name); }
    bool GetBool(int32_t id) const { return mCore.GetBool(id); }
    float GetFloat(std::string_view name) const { return mCore.GetFloat(name); }
    float GetFloat(int32_t id) const { return mCore.GetFloat(id); }
    int GetInteger(std::string_view name) const { return mCore.GetInteger(name); }
    int GetInteger(int32_t id) const { return mCore.GetInteger(id); }

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const {
        return mCore.GetCurrentAnimatorStateInfo(layerIndex);
    }
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const {
        return mCore.GetNextAnimatorStateInfo(layerIndex);
    }
    bool IsInTransition(int layerIndex) const { return mCore.IsInTransition(layerIndex); }
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const {
        return mCore.GetAnimatorTransitionInfo(layerIndex);
    }
    bool HasState(int layerIndex, int32_t stateHash) const { return mCore.HasState(layerIndex, stateHash); }

    void Play(std::string_view stateName, int layer = -1, float normalizedTime = AnimatorCore::kDefaultTime) {
        mCore.Play(stateName, layer, normalizedTime);
    }
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = AnimatorCore::kDefaultTime) {
        mCore.Play(stateHash, layer, normalizedTime);
    }
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = AnimatorCore::kDefaultTime) {
        mCore.CrossFade(engine::StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
    }
    void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = AnimatorCore::kDefaultTime) {
        mCore.CrossFade(stateHash, normalizedDuration, layer, normalizedTimeOffset);
    }
    void CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1,
                              float normalizedTimeOffset = AnimatorCore::kDefaultTime) {
        mCore.CrossFadeInFixedTime(stateHash, seconds, layer, normalizedTimeOffset);
    }

    // Steps the graph by dt now, whatever updateMode says (the object must be active).
    using Component::Update;
    void Update(float dt);

    AnimatorCore& core() { return mCore; }
    // The component that owns a core (null for a core without one), for state behaviours.
    static Animator* Of(const AnimatorCore& core);

    // Internal: the frame step (phase hooks).
    void Tick(float scaledDt, float unscaledDt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SyncSettings();
    void RouteEvent(const AnimationEvent& e);
    void SampleClips();
    std::shared_ptr<const Avatar> mAvatar;
    bool mAvatarLoaded = false;  // the content name has been looked up
    ClipBinding mBinding;
    bool mBindDirty = true;
    AnimatorCore mCore;
    bool mResetOnEnable = false;
    bool mControllerSet = false;  // assigned at run time: the content name no longer applies
    LiveSlot mRunning;            // in the World's list of enabled animators
};

// Registers the Animator type and its frame hooks (PostUpdate "animators", FixedStep
// "animators.physics"). Safe to call more than once; an enabled Animator also installs the hooks.
void RegisterAnimatorComponents();

}  // namespace engine
