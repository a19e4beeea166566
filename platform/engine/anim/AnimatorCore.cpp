/*
 * Steps one animator's state machine over a shared, read-only graph, with everything that changes
 * per animator held in the playheads, the request list and a Runtime. Setters and play requests
 * only record values; Update then enters the default state once, applies the last request, and
 * either advances a running transition or advances the current state and tests its transitions.
 * Events and behaviour hooks run in the middle of a step and may replace the controller. So
 * SetController bumps a generation number and retires the old graph, and each helper that calls
 * out returns false when the step must stop at once.
 */
#include "platform/engine/anim/AnimatorCore.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine {
namespace {

enum Hook { kEnter, kUpdate, kExit };

// A huge step over a short looping clip would otherwise fire its events once per loop without bound.
constexpr int kMaxLoopsPerStep = 8;

}  // namespace

// The part of a controller that changes while it plays. A new one is made for each SetController,
// so a step that still reads the old one is not disturbed.
struct AnimatorCore::Runtime {
    // One slot per parameter; the parameter's type decides which field counts. Bools and triggers
    // both use b.
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // Runs parallel to the controller's parameters, so an index from FindParameter is valid in
    // both.
    std::vector<Value> values;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
};

// Bools and triggers must be written through here, or mGatesUp drifts from the values. The early
// return on an equal value is part of that: setting a raised gate trigger twice counts 1, not 2,
// so consuming it once brings the count back to 0. The index is not checked.
void AnimatorCore::SetFlag(int i, bool b) {
    auto& v = mRuntime->values[size_t(i)];
    if (v.b == b) return;
    v.b = b;
    if (mController->parameters[size_t(i)].gate) mGatesUp += b ? 1 : -1;
}

// Matches either the bare state name or its full path, as both hashes are kept.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int32_t h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

AnimatorCore::AnimatorCore(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

AnimatorCore::~AnimatorCore() = default;

// Speed, update mode, event sink and user data survive the change. No hook runs here: the new
// default state is entered by the next Update that steps. A null controller leaves no runtime
// values and no current state, which the other methods test for.
void AnimatorCore::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Bumped before anything is replaced, so a step in progress sees the change as soon as the
    // hook or event that caused it returns.
    ++mGeneration;
    // A step that is running still reads the old graph and runtime: they live until it ends.
    if (mUpdating) mRetired.push_back({std::move(mController), std::move(mRuntime)});
    mController = std::move(controller);
    mCurrent = {};
    mNext = {};
    mTransitionElapsed = mTransitionDuration = 0;
    mEntered = false;
    // Requests hold state indices of the old graph, which mean nothing in the new one.
    mRequests.clear();
    mGatesUp = 0;
    mHasBehaviours = false;
    mRuntime = std::make_shared<Runtime>();
    if (!mController) return;
    for (const auto& p : mController->parameters)
        mRuntime->values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    // Gates that start raised must be counted here. Otherwise Update would skip their transition
    // lists, and lowering such a gate would take the count to -1.
    for (size_t i = 0; i < mController->parameters.size(); ++i)
        mGatesUp += mController->parameters[i].gate && mRuntime->values[i].b;
    // Sized for every state, with empty lists where there are no behaviours, so it can be indexed
    // by state.
    mRuntime->behaviours.resize(mController->states.size());
    for (size_t s = 0; s < mController->states.size(); ++s) {
        for (const auto& b : mController->states[s].behaviours) {
            auto inst = StateMachineBehaviour::Create(b.type);
            if (!inst) {
                DT_LOG_ERROR("Animator {}: state {} names unknown behaviour type {}", mController->name,
                             mController->states[s].name, b.type);
                // Only this behaviour is left out; the state and its other behaviours still work.
                continue;
            }
            inst->LoadFields(b.fields);
            mRuntime->behaviours[s].push_back(std::move(inst));
            mHasBehaviours = true;
        }
    }
    if (mController->defaultState >= 0) {
        mCurrent.state = mController->defaultState;
        mCurrent.time = StartTime(mCurrent.state, kDefaultTime);
    }
}

// Null without a controller or for an index out of range, which includes the -1 of an empty
// playhead. The pointer lives as long as the graph.
const AnimatorStateDef* AnimatorCore::Def(int state) const {
    if (!mController || state < 0 || state >= static_cast<int>(mController->states.size())) return nullptr;
    return &mController->states[state];
}

// Turns a normalized start offset into state seconds: 0.25 of a 2 second state is 0.5. Offsets
// above 1 are not wrapped, so 1.5 starts that state at 3 seconds, in its second loop.
float AnimatorCore::StartTime(int state, float normalizedOffset) const {
    const auto* d = Def(state);
    if (!d) return 0;
    float n = normalizedOffset;
    // kDefaultTime is minus infinity, so it lands here and takes the state's cycle offset, or the
    // parameter that overrides it.
    if (!std::isfinite(n)) {
        n = d->cycleOffset;
        if (d->cycleOffsetParameter >= 0) n = mRuntime->values[d->cycleOffsetParameter].f;
    }
    // A negative offset starts at 0, whether it came from the caller or from the cycle offset.
    if (!std::isfinite(n) || n < 0) n = 0;
    return n * d->length;
}

// An empty playhead gives a default info with zero hashes. Time is not wrapped or clamped, so 3
// seconds into a 2 second state reads 1.5, also when the state does not loop.
AnimatorStateInfo AnimatorCore::InfoOf(const Playhead& p) const {
    AnimatorStateInfo info;
    const auto* d = Def(p.state);
    if (!d) return info;
    info.shortNameHash = d->nameHash;
    info.fullPathHash = d->fullPathHash;
    info.length = d->length;
    info.normalizedTime = static_cast<float>(p.time / d->length);
    info.speed = d->speed;
    info.loop = d->loop;
    return info;
}

// --- parameters -------------------------------------------------------------------------------

int AnimatorCore::Param(int32_t id, AnimatorParameterType type, const char* what) const {
    // Gives the index into the parameters and the runtime values, or -1 after a warning. Types
    // must match exactly: SetBool on a trigger is refused.
    if (!mController) return -1;
    int i = mController->FindParameter(id);
    if (i < 0) {
        DT_LOG_WARNING("Animator {}: parameter hash {} does not exist ({})", mController->name, id, what);
        return -1;
    }
    if (mController->parameters[i].type != type) {
        DT_LOG_WARNING("Animator {}: parameter {} is not of the type {} needs", mController->name,
                       mController->parameters[i].name, what);
        return -1;
    }
    return i;
}

void AnimatorCore::SetFloat(int32_t id, float v) {
    int i = Param(id, AnimatorParameterType::Float, "SetFloat");
    // A NaN or infinite value is dropped and the old value stays, which keeps comparisons in
    // conditions meaningful.
    if (i >= 0 && std::isfinite(v)) mRuntime->values[i].f = v;
}
void AnimatorCore::SetInteger(int32_t id, int v) {
    int i = Param(id, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) mRuntime->values[i].i = v;
}
void AnimatorCore::SetBool(int32_t id, bool v) {
    int i = Param(id, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) SetFlag(i, v);
}
void AnimatorCore::SetTrigger(int32_t id) {
    int i = Param(id, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) SetFlag(i, true);
}
void AnimatorCore::ResetTrigger(int32_t id) {
    int i = Param(id, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) SetFlag(i, false);
}
float AnimatorCore::GetFloat(int32_t id) const {
    int i = Param(id, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? mRuntime->values[i].f : 0.0f;
}
int AnimatorCore::GetInteger(int32_t id) const {
    int i = Param(id, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? mRuntime->values[i].i : 0;
}
bool AnimatorCore::GetBool(int32_t id) const {
    int i = Param(id, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && mRuntime->values[i].b;
}
bool AnimatorCore::IsTriggerSet(int32_t id) const {
    // Looks the parameter up directly rather than through Param, so a missing name or another type
    // gives false without a warning.
    int i = mController ? mController->FindParameter(id) : -1;
    return i >= 0 && mController->parameters[i].type == AnimatorParameterType::Trigger &&
           mRuntime->values[i].b;
}
bool AnimatorCore::HasParameter(int32_t id) const {
    return mController && mController->FindParameter(id) >= 0;
}

// --- queries ----------------------------------------------------------------------------------

AnimatorStateInfo AnimatorCore::GetCurrentAnimatorStateInfo(int layerIndex) const {
    return layerIndex == 0 ? InfoOf(mCurrent) : AnimatorStateInfo{};
}
AnimatorStateInfo AnimatorCore::GetNextAnimatorStateInfo(int layerIndex) const {
    return layerIndex == 0 && mNext.state >= 0 ? InfoOf(mNext) : AnimatorStateInfo{};
}
bool AnimatorCore::IsInTransition(int layerIndex) const {
    // A valid mNext is the one mark of a running transition; no separate flag exists to keep in
    // step.
    return layerIndex == 0 && mNext.state >= 0;
}
AnimatorTransitionInfo AnimatorCore::GetAnimatorTransitionInfo(int layerIndex) const {
    if (!IsInTransition(layerIndex)) return {};
    // 0.1 seconds into a 0.4 second transition gives 0.25. A zero-length one reads as complete,
    // which an enter hook can see, as it runs while mNext is still set.
    float p =
        mTransitionDuration > 0 ? std::clamp(mTransitionElapsed / mTransitionDuration, 0.0f, 1.0f) : 1.0f;
    return {p, mTransitionDuration};
}
bool AnimatorCore::HasState(int layerIndex, int32_t stateHash) const {
    return layerIndex == 0 && mController && mController->FindState(stateHash) >= 0;
}

// The pointers belong to the runtime and must not be kept past a change of controller.
std::vector<StateMachineBehaviour*> AnimatorCore::GetBehaviours(int32_t stateHash) const {
    std::vector<StateMachineBehaviour*> out;
    int s = mController ? mController->FindState(stateHash) : -1;
    if (s < 0) return out;
    for (const auto& b : mRuntime->behaviours[s]) out.push_back(b.get());
    return out;
}

// --- requests ---------------------------------------------------------------------------------

void AnimatorCore::Play(int32_t stateHash, int layer, float normalizedTime) {
    // A cut is a cross-fade of zero seconds, which starts and finishes within one step.
    CrossFadeInFixedTime(stateHash, 0, layer, normalizedTime);
}

// The fraction is stored as given and turned into seconds when the request is applied, since
// another state may be current by then.
void AnimatorCore::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float offset) {
    CrossFadeInFixedTime(stateHash, normalizedDuration, layer, offset);
    if (!mRequests.empty()) mRequests.back().normalizedDuration = true;
}

void AnimatorCore::CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer, float offset) {
    // Negative layers, the default -1 among them, mean layer 0.
    if (layer > 0) {
        DT_LOG_WARNING("Animator: layer {} does not exist", layer);
        return;
    }
    int s = mController ? mController->FindState(stateHash) : -1;
    if (s < 0) {
        DT_LOG_WARNING("Animator {}: state hash {} does not exist", mController ? mController->name : "",
                       stateHash);
        return;
    }
    // Replaces a waiting request, so of several calls between two updates the last one wins. A
    // negative or non-finite duration becomes an immediate cut.
    mRequests.assign(1, Request{s, std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f, false, offset});
}

// --- stepping ---------------------------------------------------------------------------------

void AnimatorCore::Tick(float scaledDt, float unscaledDt) {
    Update(updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : scaledDt);
}

// False means a hook replaced the controller: the caller must return without touching the state
// again. Having nothing to call counts as success.
bool AnimatorCore::CallBehaviours(int state, int hook, const Playhead& p, uint64_t generation) {
    if (!mHasBehaviours || state < 0 || state >= static_cast<int>(mRuntime->behaviours.size()) ||
        mRuntime->behaviours[state].empty())
        return true;
    Runtime* rt = mRuntime.get();  // a hook that replaces the controller retires it, alive
    // Copied before the first hook because p may be mCurrent or mNext, which SetController resets.
    // All behaviours of the state thus get the same values.
    AnimatorStateInfo info = InfoOf(p);
    auto& list = rt->behaviours[state];
    for (size_t i = 0; i < list.size(); ++i) {
        StateMachineBehaviour* b = list[i].get();
        if (hook == kEnter)
            b->OnStateEnter(*this, info, 0);
        else if (hook == kUpdate)
            b->OnStateUpdate(*this, info, 0);
        else
            b->OnStateExit(*this, info, 0);
        // Tested after each hook, so the remaining behaviours of a retired state are not called.
        if (mGeneration != generation) return false;
    }
    return true;
}

// Moves one playhead, then fires the clip events it crossed, then runs the update hooks, which
// therefore see the new time. False has the same meaning as in CallBehaviours.
bool AnimatorCore::Advance(Playhead& p, float dt, uint64_t generation) {
    const auto* d = Def(p.state);
    if (!d) return true;
    double prev = p.time / d->length;
    // A negative state speed holds the state still instead of running it backwards.
    p.time += static_cast<double>(dt) * std::max(0.0f, d->speed);
    double cur = p.time / d->length;
    // Events fire when they lie after prev and up to cur, so one on the border of two steps fires
    // once. The first step of a playhead also takes an event exactly at its start time, such as
    // one at 0.
    bool fresh = p.fresh;
    p.fresh = false;
    int state = p.state;
    if (!d->events.empty() && mEventSink) {
        // A sink that replaces the controller retires it, so the events stay alive.
        long first = d->loop ? static_cast<long>(std::floor(prev)) : 0;
        // Each k is one loop. Going from 0.8 to 2.3 walks k 0 to 2, and an event at 0.5 fires
        // once, at 1.5. A state that does not loop has only k 0, so its events fire once per
        // entry.
        long last = d->loop ? static_cast<long>(std::floor(cur)) : 0;
        first = std::max(first, last - kMaxLoopsPerStep);
        for (long k = first; k <= last; ++k) {
            // Within a loop, events fire in the order the list holds them.
            for (const auto& ev : d->events) {
                double t = static_cast<double>(k) + ev.time;
                bool after = fresh ? t >= prev : t > prev;
                if (!after || t > cur) continue;
                mEventSink(ev);
                if (mGeneration != generation) return false;
            }
        }
    }
    return CallBehaviours(state, kUpdate, p, generation);
}

// prevNorm and curNorm are the normalized times before and after this step. The exit time must be
// crossed in this very step and all conditions must hold too; if a condition fails then, an exit
// time below 1 gets its next chance a loop later.
bool AnimatorCore::ConditionsHold(const AnimatorTransitionDef& t, double prevNorm, double curNorm) const {
    if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
    if (t.hasExitTime) {
        bool crossed;
        if (t.exitTime < 1) {
            // Checked once per loop: the latest k + exitTime at or before now must be new this step.
            double candidate = std::floor(curNorm - t.exitTime) + t.exitTime;
            // With exit time 0.75, a step from 1.6 to 1.8 gives 1.75, which is new, so it counts.
            // The next step, 1.8 to 2.0, gives 1.75 again and does not.
            crossed = candidate >= 0 && candidate > prevNorm && candidate <= curNorm;
        } else {
            // An exit time of 1 or more is passed once per stay: 2.5 needs the step that goes from
            // below 2.5 to 2.5 or beyond.
            crossed = prevNorm < t.exitTime && t.exitTime <= curNorm;
        }
        if (!crossed) return false;
    }
    for (const auto& c : t.conditions) {
        const auto& v = mRuntime->values[c.parameter];
        // Only the comparisons read the parameter's kind.
        auto num = [&] {
            return mController->parameters[c.parameter].type == AnimatorParameterType::Int
                       ? static_cast<float>(v.i)
                       : v.f;
        };
        // A mode that no case handles leaves this false, so the transition is not taken.
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = num() > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = num() < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality is tested on the integer value, with the threshold cut towards zero:
                // 2.9 tests for 2.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Lowers just the triggers this transition asked to be set. Bools keep their value, and so does a
// trigger tested with IfNot.
void AnimatorCore::ConsumeTriggers(const AnimatorTransitionDef& t) {
    for (const auto& c : t.conditions)
        if (c.mode == AnimatorConditionMode::If &&
            mController->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            SetFlag(c.parameter, false);
}

// The target's enter hooks run before its time moves and before the old state's exit hooks. The
// target may be the current state, which then runs in two playheads at once.
bool AnimatorCore::StartTransition(int target, float seconds, float offset, uint64_t generation) {
    mNext = {target, StartTime(target, offset), true};
    mTransitionElapsed = 0;
    mTransitionDuration = seconds;
    if (!CallBehaviours(target, kEnter, mNext, generation)) return false;
    // A zero-length transition ends here, so callers never see it running afterwards.
    if (mTransitionDuration <= 0) return FinishTransition(generation);
    return true;
}

bool AnimatorCore::FinishTransition(uint64_t generation) {
    // Copied because mCurrent is overwritten before the exit hooks run. The hooks are told about
    // the old state, while queries from inside them already show the new one.
    Playhead old = mCurrent;
    mCurrent = mNext;
    mNext = {};
    mTransitionElapsed = mTransitionDuration = 0;
    return CallBehaviours(old.state, kExit, old, generation);
}

void AnimatorCore::Update(float dt) {
    if (mUpdating) {
        DT_LOG_WARNING("Animator {}: Update called from inside its own update, ignored",
                       mController ? mController->name : "");
        return;
    }
    float step = dt * speed;
    // Written as a negated test so that NaN also stops here. Nothing is lost on a skipped step:
    // requests stay queued and the default state's enter still waits.
    if (!mController || mCurrent.state < 0 || !(step > 0) || !std::isfinite(step)) return;
    mUpdating = true;
    // Ends the step on every return path. Retired graphs and runtimes are freed only here, once no
    // code of the step can read them.
    struct Guard {
        AnimatorCore& core;
        ~Guard() {
            core.mUpdating = false;
            core.mRetired.clear();
        }
    } guard{*this};
    const uint64_t gen = mGeneration;
    const AnimatorController* controller = mController.get();  // retired, alive, if replaced

    if (!mEntered) {
        // Set before the hooks run, so the enter is not repeated by a later update.
        mEntered = true;
        if (!CallBehaviours(mCurrent.state, kEnter, mCurrent, gen)) return;
    }

    if (!mRequests.empty()) {
        Request r = mRequests.back();
        // Emptied before any hook runs, so a request made by a hook is kept for the next update.
        mRequests.clear();
        // A running transition is cut short: its target becomes current and the old state gets its
        // exit, and only then does the new one start.
        if (mNext.state >= 0 && !FinishTransition(gen)) return;
        // A fraction is of the state now being left: 0.25 of a 2 second state is 0.5 seconds.
        float seconds = r.normalizedDuration ? r.duration * Def(mCurrent.state)->length : r.duration;
        if (!StartTransition(r.state, seconds, r.offset, gen)) return;
    }

    // The graph's own transitions are not tested while one runs, so only a request can cut it
    // short. The playhead being left advances first, and its events come first.
    if (mNext.state >= 0) {
        if (!Advance(mCurrent, step, gen) || !Advance(mNext, step, gen)) return;
        mTransitionElapsed += step;
        if (mTransitionElapsed >= mTransitionDuration) FinishTransition(gen);
        return;
    }

    const auto* d = Def(mCurrent.state);
    // Taken before Advance, as the exit time test needs both ends of the step.
    double prev = mCurrent.time / d->length;
    if (!Advance(mCurrent, step, gen)) return;
    double cur = mCurrent.time / d->length;

    // While every gate is down, a list whose transitions all need one is not walked.
    if (mGatesUp == 0 && controller->anyStateGated && d->transitionsGated) return;
    const auto& values = mRuntime->values;
    // Gives the index of the first transition in list order that holds, or -1, so earlier entries
    // have priority.
    auto tryList = [&](const std::vector<AnimatorTransitionDef>& list, bool anyState) -> int {
        if (mGatesUp == 0 && (anyState ? controller->anyStateGated : d->transitionsGated)) return -1;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& t = list[i];
            // Without this an any-state transition whose condition stays true would restart its
            // own target again and again.
            if (anyState && !t.canTransitionToSelf && t.target == mCurrent.state) continue;
            // Most transitions wait for a trigger or flag in their first condition: while it is
            // down the whole test would fail, so it is not made.
            if (!t.conditions.empty() && t.conditions.front().mode == AnimatorConditionMode::If &&
                !values[t.conditions.front().parameter].b)
                continue;
            if (ConditionsHold(t, prev, cur)) return static_cast<int>(i);
        }
        return -1;
    };
    const AnimatorTransitionDef* chosen = nullptr;
    // Any-state transitions go before the state's own, which are tried only if none of them holds.
    int i = tryList(controller->anyStateTransitions, true);
    if (i >= 0)
        chosen = &controller->anyStateTransitions[i];
    else if ((i = tryList(d->transitions, false)) >= 0)
        chosen = &d->transitions[i];
    if (!chosen) return;
    // Done before the enter hooks run, so a hook that sets the same trigger again latches it for a
    // later transition.
    ConsumeTriggers(*chosen);
    // A duration that is not fixed is a fraction of the state being left: 0.1 of 3 seconds is 0.3.
    float seconds = chosen->fixedDuration ? chosen->duration : chosen->duration * d->length;
    StartTransition(chosen->target, seconds, kDefaultTime, gen);
}

}  // namespace engine
