/*
 * Turns each co_await or co_yield of a routine into a record in its promise's wait, which the
 * scheduler reads to decide when to resume it. A Suspend of false parks the routine; true lets it
 * run on at once. An exception that leaves a routine is logged and goes no further, so the routine
 * ends as if it had returned.
 */
#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

using Kind = detail::RoutineWait::Kind;

namespace {
Routine::Suspend Wait(detail::RoutineWait& w, Kind kind) {
    w.kind = kind;
    // The scheduler resumes these waits only in a later frame than the one stamped here, so a wait
    // cannot end in the frame it began.
    w.frame = Time::frameCount;
    return {false};
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        DT_LOG_ERROR("Routine error: {}", e.what());
    } catch (...) {
        DT_LOG_ERROR("Routine error: unknown exception");
    }
}

Routine::Suspend Routine::promise_type::yield_value(std::nullptr_t) {
    return Wait(wait, Kind::NextFrame);
}
Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
    return Wait(wait, Kind::NextFrame);
}
Routine::Suspend Routine::promise_type::await_transform(EndOfFrame) {
    wait.kind = Kind::EndOfFrame;
    // Holds a pass number, not a frame: awaited during pass 7 it stores 7 and resumes in pass 8;
    // awaited before pass 7 it stores 6 and resumes in pass 7.
    wait.frame = int64_t(detail::CurrentEndOfFramePass());
    return {false};
}
Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    auto s = Wait(wait, Kind::Scaled);
    wait.until = double(Time::time) + w.seconds;
    return s;
}
Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    auto s = Wait(wait, Kind::Real);
    wait.until = double(Time::unscaledTime) + w.seconds;
    return s;
}
Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    auto s = Wait(wait, Kind::Until);
    wait.predicate = std::move(w.predicate);
    return s;
}
Routine::Suspend Routine::promise_type::await_transform(WaitWhile w) {
    auto s = Wait(wait, Kind::While);
    wait.predicate = std::move(w.predicate);
    return s;
}
Routine::Suspend Routine::promise_type::await_transform(Routine child) {
    if (!state) return {true};
    uint64_t id = detail::StartChildRoutine(state, std::move(child));
    // The child has already ended, so there is nothing to wait for.
    if (id == 0) return {true};
    wait.kind = Kind::Child;
    wait.child = id;
    return {false};
}
Routine::Suspend Routine::promise_type::await_transform(RoutineHandle other) {
    if (!state || !detail::AttachToChild(state, other.id)) return {true};
    wait.kind = Kind::Child;
    wait.child = other.id;
    return {false};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (mHandle) mHandle.destroy();
        mHandle = o.mHandle;
        o.mHandle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (mHandle) mHandle.destroy();
}

}  // namespace engine
