// UiEvent<Args...>: the callback list of a UI control (a button's onClick, a toggle's or slider's
// onValueChanged). It holds persistent calls, written in content, and runtime listeners, added by
// code. Invoke runs the persistent calls first, in order, then the runtime listeners (a snapshot).
//
// A persistent call names a target (an object or a component, by content id) and one of the
// target's REGISTERED messages (TypeBuilder::Message); nothing else can be called. Its mode says
// what is passed: nothing ("Void"), a bound constant ("Int", "Float", "String", "Bool" as int 0/1,
// "Object"), or the event's own value ("EventDefined": a slider's float, a toggle's bool as 0/1).
// In content:
//   "onClick": {"calls": [{"target": 12, "method": "MissionSelectionButtonClicked",
//                          "mode": "Int", "intArgument": 3}]}
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace engine::ui {

enum class PersistentListenerMode { EventDefined, Void, Object, Int, Float, String, Bool };
ENGINE_ENUM(PersistentListenerMode, "EventDefined", "Void", "Object", "Int", "Float", "String", "Bool")

struct PersistentCall {
    Ref<Object> target;  // a GameObject (its components are asked in order) or a component
    std::string method;
    PersistentListenerMode mode = PersistentListenerMode::Void;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool boolArgument = false;
    Ref<Object> objectArgument;
    bool enabled = true;

    static void Reflect(RecordBuilder<PersistentCall>& b);
    // Calls the message; false (logged) when the target is gone or has no such message.
    bool Invoke(const MessageArg& eventValue) const;
};

class UiEventBase {
public:
    std::vector<PersistentCall> calls;
    int GetPersistentEventCount() const { return int(calls.size()); }

protected:
    void InvokePersistent(const MessageArg& eventValue) const;
};

inline MessageArg ToMessageArg() {
    return {};
}
inline MessageArg ToMessageArg(bool v) {
    return int(v);
}
inline MessageArg ToMessageArg(int v) {
    return v;
}
inline MessageArg ToMessageArg(float v) {
    return v;
}
inline MessageArg ToMessageArg(const std::string& v) {
    return v;
}
template <class T>
MessageArg ToMessageArg(const T&) {
    return {};
}

template <class... Args>
class UiEvent : public UiEventBase {
public:
    UiEvent() = default;
    // Copies (Instantiate) take the persistent calls only; runtime listeners belong to their adder.
    UiEvent(const UiEvent& o) : UiEventBase(o) {}
    UiEvent& operator=(const UiEvent& o) {
        calls = o.calls;
        return *this;
    }

    uint64_t AddListener(std::function<void(Args...)> fn) { return mRuntime.Add(nullptr, std::move(fn)); }
    uint64_t AddListener(const void* owner, std::function<void(Args...)> fn) {
        return mRuntime.Add(owner, std::move(fn));
    }
    void RemoveListener(uint64_t id) { mRuntime.RemoveId(id); }
    void RemoveListener(const void* owner) { mRuntime.Remove(owner); }
    // Runtime listeners only; persistent calls stay.
    void RemoveAllListeners() { mRuntime.Clear(); }
    size_t ListenerCount() const { return mRuntime.Count(); }

    void Invoke(Args... args) const {
        InvokePersistent(ToMessageArg(args...));
        mRuntime.Raise(args...);
    }

    static void Reflect(RecordBuilder<UiEvent>& b) {
        b.template Field<std::vector<PersistentCall>>("calls", &UiEvent::calls);
    }

private:
    Event<Args...> mRuntime;
};

}  // namespace engine::ui
