#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/WorldLocal.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/anim/Avatar.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/Renderer.h"

namespace engine {
namespace {

// Enabled animators of one World, in the order they were enabled.
struct RunningAnimators {
    LiveList<Animator> items;
    uint64_t changes = 1;              // bumped by every join and leave
    std::vector<Ref<Animator>> spare;  // the last pass's snapshot, kept for its capacity
    uint64_t spareChanges = 0;         // `changes` when it was taken; 0 while in use
};

void TickAll(bool fixedStep) {
    auto running = WorldLocal<RunningAnimators>::Find();
    if (!running || running->items.empty()) return;
    const auto& items = running->items.Items();
    if (fixedStep) {
        // Few animators step with physics: while none does, nothing runs here, so look before
        // taking a snapshot (a read of each one's mode, no handles, no objects).
        if (std::none_of(items.begin(), items.end(), [](const Animator* a) {
                return a->updateMode == AnimatorUpdateMode::AnimatePhysics;
            }))
            return;
    }
    // Events and behaviours may enable, disable or destroy animators: step a snapshot by handle.
    // While nobody joined or left since, the last pass's snapshot is this pass's (no animator read).
    std::vector<Ref<Animator>> snapshot = std::move(running->spare);
    const bool same = running->spareChanges == running->changes && snapshot.size() == items.size();
    running->spareChanges = 0;
    if (!same) snapshot.assign(items.begin(), items.end());
    struct Keep {
        RunningAnimators& r;
        std::vector<Ref<Animator>>& v;
        uint64_t taken;
        ~Keep() {
            r.spare = std::move(v);
            r.spareChanges = taken;
        }
    } keep{*running, snapshot, running->changes};
    for (auto& ref : snapshot) {
        Animator* a = ref.Get();
        // The mode first: it sits in the animator, the active flags in its object.
        if (!a || (a->updateMode == AnimatorUpdateMode::AnimatePhysics) != fixedStep) continue;
        if (!a->isActiveAndEnabled()) continue;
        if (fixedStep)
            a->Tick(Time::fixedDeltaTime, Time::fixedDeltaTime);
        else
            a->Tick(Time::deltaTime, Time::unscaledDeltaTime);
    }
}

void InstallHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    World::AddPhaseHook(
        Phase::PostUpdate, "animators", [] { TickAll(false); }, 0);
    World::AddPhaseHook(
        Phase::FixedStep, "animators.physics", [] { TickAll(true); }, -10);
}

MessageArg ArgFor(MessageInfo::Param param, const AnimationEvent& e) {
    switch (param) {
        case MessageInfo::Param::Int:
            return e.intParameter;
        case MessageInfo::Param::Float:
            return e.floatParameter;
        case MessageInfo::Param::String:
            return e.stringParameter;
        case MessageInfo::Param::Object:
            return static_cast<Object*>(nullptr);
        case MessageInfo::Param::None:
            break;
    }
    return {};
}

}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    t.Field("speed", &Animator::speed);
    t.Field("updateMode", &Animator::updateMode);
    t.Field("cullingMode", &Animator::cullingMode);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    t.Field("avatar", &Animator::avatar);
}

Animator::Animator() {
    mCore.SetUserData(this);
    mCore.SetEventSink([this](const AnimationEvent& e) { RouteEvent(e); });
}

Animator::~Animator() = default;

Animator* Animator::Of(const AnimatorCore& core) {
    return static_cast<Animator*>(core.UserData());
}

void Animator::SetController(std::string_view name) {
    runtimeAnimatorController.name = std::string(name);
    mControllerSet = true;
    mCore.SetController(name.empty() ? nullptr : AnimatorControllerLibrary::Load(name));
    mBindDirty = true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // A graph given by pointer has no content name, so Instantiate copies do not get it.
    runtimeAnimatorController.name.clear();
    mControllerSet = true;
    mCore.SetController(std::move(controller));
    mBindDirty = true;
}

void Animator::SetAvatar(std::string_view name) {
    avatar.name = std::string(name);
    mAvatarLoaded = true;
    mAvatar = name.empty() ? nullptr : AvatarLibrary::Load(name);
    mBindDirty = true;
}

void Animator::SetAvatar(std::shared_ptr<const Avatar> a) {
    avatar.name.clear();
    mAvatarLoaded = true;
    mAvatar = std::move(a);
    mBindDirty = true;
}

void Animator::Rebind() {
    const AnimatorController* c = mCore.controller().get();
    mBinding.Bind(gameObject() ? transform() : nullptr, c, mAvatar.get());
    mBindDirty = false;
}

void Animator::Awake() {
    if (!mControllerSet && !runtimeAnimatorController.empty() && !mCore.controller())
        mCore.SetController(AnimatorControllerLibrary::Load(runtimeAnimatorController.name));
    if (!mAvatarLoaded && !avatar.empty()) {
        mAvatarLoaded = true;
        mAvatar = AvatarLibrary::Load(avatar.name);
    }
    mBindDirty = true;
}

void Animator::OnEnable() {
    InstallHooks();
    if (mResetOnEnable) {
        mResetOnEnable = false;
        mCore.SetController(mCore.controller());
    }
    mBindDirty = true;  // the model below may have changed while the object was off
    auto running = WorldLocal<RunningAnimators>::Get();
    if (!mRunning.listed()) ++running->changes;
    running->items.Add(this, mRunning);
}

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) mResetOnEnable = true;
    if (auto running = WorldLocal<RunningAnimators>::Find()) {
        if (mRunning.listed()) ++running->changes;
        running->items.Remove(mRunning);
    }
}

void Animator::SyncSettings() {
    mCore.speed = speed;
    mCore.updateMode = updateMode;
    mCore.cullingMode = cullingMode;
    mCore.applyRootMotion = applyRootMotion;
}

void Animator::Tick(float scaledDt, float unscaledDt) {
    SyncSettings();
    bool seen = cullingMode == AnimatorCullingMode::AlwaysAnimate || IsSeenByCamera();
    if (!seen && cullingMode == AnimatorCullingMode::CullCompletely) return;
    mCore.Tick(scaledDt, unscaledDt);
    if (seen) SampleClips();
}

void Animator::Update(float dt) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    SyncSettings();
    mCore.Update(dt);
    SampleClips();
}

void Animator::SampleClips() {
    // Events and behaviours run inside the step may have destroyed or disabled us.
    if (!gameObject() || !gameObject()->activeInHierarchy() || !mCore.controller()) return;
    if (mBindDirty || mBinding.controller() != mCore.controller().get()) Rebind();
    mBinding.Apply(mCore.currentPlayhead(), mCore.nextPlayhead(), mCore.transitionProgress());
}

bool Animator::IsSeenByCamera() const {
    if (!gameObject()) return false;
    auto cameras = Camera::allCameras();
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>()) {
        if (!r->isVisible()) continue;
        glm::vec3 p = r->transform()->position();
        for (Camera* cam : cameras) {
            if (!cam->isActiveAndEnabled()) continue;
            // The renderer's origin with a quarter-screen margin stands in for its bounds.
            glm::vec3 v = cam->WorldToViewportPoint(p);
            if (v.z >= cam->nearClipPlane && v.z <= cam->farClipPlane && v.x >= -0.25f && v.x <= 1.25f &&
                v.y >= -0.25f && v.y <= 1.25f)
                return true;
        }
    }
    return false;
}

void Animator::RouteEvent(const AnimationEvent& e) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    std::vector<Ref<Component>> receivers;
    auto collect = [&](GameObject* g) {
        for (auto& c : g->components())
            if (c->GetType().FindMessage(e.functionName)) receivers.emplace_back(c.get());
    };
    collect(go);
    // The bound model's root too: a rig plays the clips, the model below it holds the receivers.
    if (mBindDirty) Rebind();
    for (const auto& root : mBinding.modelRoots())
        if (GameObject* g = root.Get(); g && g != go && g->activeInHierarchy()) collect(g);
    if (receivers.empty()) {
        DT_LOG_ERROR("'{}' AnimationEvent '{}' has no receiver! Are you missing a component?", go->name,
                     e.functionName);
        return;
    }
    // Each receiver gets the event's value of the type its method takes.
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c) continue;
        const MessageInfo* m = c->GetType().FindMessage(e.functionName);
        if (m) c->CallMessage(e.functionName, ArgFor(m->param, e));
    }
}

void RegisterAnimatorComponents() {
    ComponentRegistry::Register<Animator>();
    InstallHooks();
}

}  // namespace engine
