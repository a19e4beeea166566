/*
 * Connects a component to its object and to the current world, which does the work for routines,
 * delayed calls and changes of the enabled flag. The counters and flags kept in the component let
 * calls with nothing to do skip the world. Messages are found by name through the component's
 * type, and their argument is converted before the call.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldInternal.h"

namespace engine {

// A component can be destroyed while no world is current, and then there are no lists to leave.
void Component::ForgetOnDestroy() {
    if (World::HasCurrent()) WorldInternal::Current().ForgetComponent(this);
}

Transform* Component::transform() const {
    return mGameObject ? mGameObject->transform() : nullptr;
}
// Needs an attached component, as do tag and CompareTag: the name is read straight from the
// object.
const std::string& Component::name() const {
    return mGameObject->name;
}
const std::string& Component::tag() const {
    return mGameObject->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return mGameObject->tag == t;
}

void Component::SetEnabled(bool value) {
    if (mEnabled == value) return;
    // Stored before the world is told, so isActiveAndEnabled already gives the new state during
    // that call. A component without an object only stores the flag.
    mEnabled = value;
    if (mGameObject) WorldInternal::Current().OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return mEnabled && mGameObject && mGameObject->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return WorldInternal::Current().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) {
    WorldInternal::Current().StopRoutine(this, handle);
}
void Component::StopAllCoroutines() {
    if (mRoutineCount > 0) WorldInternal::Current().StopRoutines(this);
}

namespace {
// Checked when the call is scheduled, so a bad name is logged at once and not after the delay.
bool CheckInvokable(const Component* c, std::string_view method) {
    const MessageInfo* m = c->GetType().FindMessage(method);
    if (!m) {
        DT_LOG_ERROR("Trying to Invoke method: {}.{} couldn't be called.", c->GetType().Name(), method);
        return false;
    }
    if (m->param != MessageInfo::Param::None) {
        DT_LOG_ERROR("Trying to Invoke method: {}.{} takes an argument and cannot be invoked.",
                     c->GetType().Name(), method);
        return false;
    }
    return true;
}
}  // namespace

void Component::Invoke(std::string_view method, float delaySeconds) {
    if (!CheckInvokable(this, method)) return;
    // A repeat time of 0 marks a single call, which is why InvokeRepeating refuses anything not
    // above zero.
    WorldInternal::Current().AddInvoke(this, std::string(method), delaySeconds, 0);
}
void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    if (!CheckInvokable(this, method)) return;
    if (repeatSeconds <= 0) {
        DT_LOG_ERROR("InvokeRepeating {}.{}: the repeat rate must be above zero", GetType().Name(), method);
        return;
    }
    WorldInternal::Current().AddInvoke(this, std::string(method), delaySeconds, repeatSeconds);
}
void Component::CancelInvoke() {
    // The last argument selects all pending calls, and the empty name is then only a filler.
    if (mHasInvokes) WorldInternal::Current().CancelInvokes(this, {}, true);
}
void Component::CancelInvoke(std::string_view method) {
    if (mHasInvokes) WorldInternal::Current().CancelInvokes(this, method, false);
}
bool Component::IsInvoking() const {
    return mHasInvokes && WorldInternal::Current().HasInvoke(this, {}, true);
}
bool Component::IsInvoking(std::string_view method) const {
    return mHasInvokes && WorldInternal::Current().HasInvoke(this, method, false);
}

bool Component::CallMessage(std::string_view name, const MessageArg& arg) {
    const MessageInfo* m = GetType().FindMessage(name);
    if (!m) {
        DT_LOG_ERROR("{} has no message '{}'", GetType().Name(), name);
        return false;
    }
    return CallMessage(*m, name, arg);
}

bool Component::CallMessage(const MessageInfo& found, std::string_view name, const MessageArg& arg) {
    const MessageInfo* m = &found;
    using P = MessageInfo::Param;
    // Starts empty and stays empty when no conversion below fits, which is how a mismatch is
    // noticed after the switch.
    MessageArg a;
    switch (m->param) {
        case P::None:
            break;
        case P::Int:
            // A float is cut toward zero, so 2.9 arrives as 2 and -2.9 as -2.
            if (auto* i = std::get_if<int>(&arg))
                a = *i;
            else if (auto* f = std::get_if<float>(&arg))
                a = int(*f);
            break;
        case P::Float:
            if (auto* f = std::get_if<float>(&arg))
                a = *f;
            else if (auto* i = std::get_if<int>(&arg))
                a = float(*i);
            break;
        case P::String:
            if (auto* s = std::get_if<std::string>(&arg)) a = *s;
            break;
        case P::Object:
            // A call without an argument passes a null object here, whereas the other parameter
            // kinds treat it as a mismatch.
            if (auto* o = std::get_if<Object*>(&arg))
                a = *o;
            else if (std::holds_alternative<std::monostate>(arg))
                a = static_cast<Object*>(nullptr);
            break;
    }
    if (m->param != P::None && std::holds_alternative<std::monostate>(a)) {
        DT_LOG_ERROR("Failed to call function {} of class {}: the argument does not match", name,
                     GetType().Name());
        return false;
    }
    // Exceptions end here, so one failing handler does not stop the caller.
    try {
        m->call(this, a);
    } catch (const std::exception& e) {
        DT_LOG_ERROR("{}.{} error: {}", GetType().Name(), name, e.what());
    } catch (...) {
        DT_LOG_ERROR("{}.{} error: unknown exception", GetType().Name(), name);
    }
    // True means the message was found and its argument fitted, even when the handler threw.
    return true;
}

}  // namespace engine
