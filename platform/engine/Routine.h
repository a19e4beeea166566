// Routine: a C++20 coroutine owned by a component, started with Component::StartCoroutine.
//   engine::Routine Blink() {
//       while (true) {
//           co_await engine::WaitForSeconds{0.5f};   // scaled time; stands still at time scale 0
//           co_yield nullptr;                         // or co_await engine::NextFrame{}
//       }
//   }
// The first segment runs inside StartCoroutine. Waits resume in the frame's routine phase (after
// Update) or, for EndOfFrame, in its end-of-frame phase. A routine ends when its object is
// deactivated or destroyed (not when only the component is disabled), and never resumes.
// Awaiting another Routine starts it as a child and resumes when it finishes (or is stopped).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class Component;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    float seconds;
};
// Unscaled time: real seconds in a run, the driver's fixed steps in tests.
struct WaitForSecondsRealtime {
    float seconds;
};
// Conditions, checked once a frame in the routine phase. Pass a named lambda, a function or a lambda
// that captures only references, pointers and handles (see "Routines and the compiler" in the design
// notes: a capturing-by-value lambda written inside `co_await` is destroyed twice by GCC 12, so it is
// refused at compile time).
//   auto done = [sp] { return sp->done; };
//   co_await engine::WaitUntil{done};
namespace detail {
template <class F>
concept RoutineCondition = std::is_invocable_r_v < bool,
        std::decay_t<F>
& > ;
// An rvalue condition that owns state may be a temporary of the co_await expression.
template <class F>
inline constexpr bool kConditionSafeInAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
template <class F>
void CheckConditionArgument() {
    static_assert(kConditionSafeInAwait<F>,
                  "A condition that owns state (captures a shared_ptr, string, function ... by value) "
                  "must be a named variable: `auto c = [sp] { ... }; co_await engine::WaitUntil{c};`");
}
}  // namespace detail

// Not aggregates on purpose: GCC 12 duplicates aggregate temporaries of a co_await expression.
class WaitUntil {
public:
    template <detail::RoutineCondition F>
    WaitUntil(F&& condition) : predicate(std::forward<F>(condition)) {
        detail::CheckConditionArgument<F>();
    }
    std::function<bool()> predicate;
};
class WaitWhile {
public:
    template <detail::RoutineCondition F>
    WaitWhile(F&& condition) : predicate(std::forward<F>(condition)) {
        detail::CheckConditionArgument<F>();
    }
    std::function<bool()> predicate;
};

namespace detail {
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, Scaled, Real, Until, While, Child } kind = Kind::None;
    double until = 0;
    std::function<bool()> predicate;
    uint64_t child = 0;
    int64_t frame = 0;
};
struct RoutineState;
}  // namespace detail
class Routine;
namespace detail {
// Starts child under parent's owner; returns its id while it still runs, else 0.
uint64_t StartChildRoutine(RoutineState* parent, Routine child);
// Makes parent wait for a running routine; false when that routine has already ended.
bool AttachToChild(RoutineState* parent, uint64_t childId);
uint64_t CurrentEndOfFramePass();
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineWait wait;
        detail::RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        Suspend yield_value(std::nullptr_t);
        Suspend await_transform(NextFrame);
        Suspend await_transform(EndOfFrame);
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(Routine child);
        Suspend await_transform(RoutineHandle other);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(mHandle); }
    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : mHandle(h) {}
    Handle mHandle;
};

}  // namespace engine
