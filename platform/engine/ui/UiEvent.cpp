/*
 * Runs the calls that content attached to a UI event. InvokePersistent goes through the enabled
 * calls in order, and each one resolves its target, picks its argument by mode and sends a named
 * message to a component. A failed call is reported by its return value, which the loop ignores,
 * so later calls still run.
 */
#include "platform/engine/ui/UiEvent.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine::ui {

void PersistentCall::Reflect(RecordBuilder<PersistentCall>& b) {
    b.Field("target", &PersistentCall::target);
    b.Field("method", &PersistentCall::method);
    b.Field("mode", &PersistentCall::mode);
    b.Field("intArgument", &PersistentCall::intArgument);
    b.Field("floatArgument", &PersistentCall::floatArgument);
    b.Field("stringArgument", &PersistentCall::stringArgument);
    b.Field("boolArgument", &PersistentCall::boolArgument);
    b.Field("objectArgument", &PersistentCall::objectArgument);
    b.Field("enabled", &PersistentCall::enabled);
}

bool PersistentCall::Invoke(const MessageArg& eventValue) const {
    Object* t = target.Get();
    if (!t) {
        DT_LOG_ERROR("UI call '{}': its target is gone", method);
        return false;
    }
    MessageArg arg;
    switch (mode) {
        case PersistentListenerMode::EventDefined:
            arg = eventValue;
            break;
        // The argument stays empty, whatever value the event carried.
        case PersistentListenerMode::Void:
            break;
        case PersistentListenerMode::Object:
            arg = objectArgument.Get();
            break;
        case PersistentListenerMode::Int:
            arg = intArgument;
            break;
        case PersistentListenerMode::Float:
            arg = floatArgument;
            break;
        case PersistentListenerMode::String:
            arg = stringArgument;
            break;
        case PersistentListenerMode::Bool:
            // Messages receive a bool as int 0 or 1, the same form ToMessageArg gives an event's
            // own bool.
            arg = int(boolArgument);
            break;
    }
    // A component target is asked directly; its sibling components are not searched.
    if (auto* c = dynamic_cast<Component*>(t)) return c->CallMessage(method, arg);
    if (auto* go = dynamic_cast<GameObject*>(t)) {
        // The first component that has the message takes the call, and later ones with the same
        // message are not called.
        for (auto& comp : go->components())
            if (comp->GetType().FindMessage(method)) return comp->CallMessage(method, arg);
        DT_LOG_ERROR("UI call: no component of '{}' has a message '{}'", go->name, method);
        return false;
    }
    DT_LOG_ERROR("UI call '{}': its target is neither an object nor a component", method);
    return false;
}

void UiEventBase::InvokePersistent(const MessageArg& eventValue) const {
    // A call may change the list (rare, but content can rebuild a screen): walk a copy.
    auto snapshot = calls;
    // Because of the copy, a call added during the walk waits for the next Invoke, and one removed
    // still runs.
    for (auto& c : snapshot)
        if (c.enabled) c.Invoke(eventValue);
}

}  // namespace engine::ui
