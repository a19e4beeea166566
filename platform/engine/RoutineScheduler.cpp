/*
 * Owns the coroutine frames of started routines and the list of delayed method calls, and runs
 * whichever are due in each pass. A routine runs its first segment in Start, is resumed by
 * RunRoutines when its recorded wait is over, and ends in Finish, which destroys the frame and
 * wakes a waiting parent. Code called from here may start or stop routines and invokes, so
 * stopping a running routine only marks it dead, and list entries are erased at the end of a pass.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/WorldInternal.h"

namespace engine {

namespace detail {
// Held by unique_ptr, so the raw pointers in mRoutineById and in the promise stay valid when
// mRoutines grows.
struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    // Reads null once the component is destroyed, so Finish reaches the owner through this and not
    // through the raw pointer.
    Ref<Component> ownerRef;
    Routine::Handle handle;
    // True while the routine's code or its wait condition is on the call stack; the frame must not
    // be destroyed then.
    bool running = false;
    // Marked to end; the frame may still exist until Finish clears handle.
    bool dead = false;
    // Id of the routine waiting for this one, 0 if none. An id can be looked up after the parent
    // has ended, where a pointer would dangle.
    uint64_t parent = 0;
};
}  // namespace detail

using detail::RoutineState;

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() {
    DestroyAll();
}

void RoutineScheduler::DestroyAll() {
    for (auto& r : mRoutines)
        if (!r->dead && r->handle) r->handle.destroy();
    mRoutines.clear();
}

// ---- routines -----------------------------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto st = std::make_unique<RoutineState>();
    st->id = ++mNextRoutineId;
    st->owner = owner;
    st->ownerRef = owner;
    st->handle = routine.Release();
    // Must be set before the first Resume: awaiting a child or a handle with a null state does not
    // wait.
    st->handle.promise().state = st.get();
    RoutineState* raw = st.get();
    mRoutines.push_back(std::move(st));
    mRoutineById[raw->id] = raw;
    ++ComponentAccess::routines(owner);
    RoutineHandle h{raw->id};
    // May run the routine to its end, in which case the returned handle names a routine that is no
    // longer registered.
    Resume(raw);
    return h;
}

bool RoutineScheduler::AttachToChild(RoutineState* parent, uint64_t childId) {
    auto it = mRoutineById.find(childId);
    if (it == mRoutineById.end() || it->second->dead) return false;
    it->second->parent = parent->id;
    return true;
}

void RoutineScheduler::Resume(RoutineState* st) {
    if (st->dead) return;
    st->running = true;
    st->handle.resume();
    st->running = false;
    // A stop that came while the routine ran only set dead; its frame is destroyed here, once
    // control has left it.
    if (st->dead || st->handle.done()) Finish(st, false);
}

// Ends a routine and settles its links to child and parent. With stopped false a waiting parent
// resumes inside this call; with stopped true it waits for a later frame.
void RoutineScheduler::Finish(RoutineState* st, bool stopped) {
    if (!st->handle) return;
    // A routine waiting on a child stops the child with it.
    auto& wait = st->handle.promise().wait;
    if (wait.kind == detail::RoutineWait::Kind::Child && !st->handle.done()) {
        auto it = mRoutineById.find(wait.child);
        if (it != mRoutineById.end() && it->second->parent == st->id) {
            // Unlinked first, so that ending the child does not try to wake this routine.
            it->second->parent = 0;
            it->second->dead = true;
            if (!it->second->running) Finish(it->second, true);
        }
    }
    st->dead = true;
    st->handle.destroy();
    st->handle = {};
    // Gone from the map before the parent resumes, so a parent that awaits this id again finds it
    // ended.
    mRoutineById.erase(st->id);
    if (Component* owner = st->ownerRef.Get()) --ComponentAccess::routines(owner);
    if (st->parent) {
        auto it = mRoutineById.find(st->parent);
        if (it != mRoutineById.end()) {
            RoutineState* parent = it->second;
            auto& pw = parent->handle.promise().wait;
            if (pw.kind == detail::RoutineWait::Kind::Child && pw.child == st->id) {
                if (stopped) {
                    pw.kind = detail::RoutineWait::Kind::NextFrame;
                    // Stopped in frame 40, the parent can resume in the routine pass of frame 41
                    // at the earliest.
                    pw.frame = Time::frameCount;
                } else if (!parent->running) {
                    // Cleared before resuming, because the parent writes its next wait into the
                    // same record.
                    pw.kind = detail::RoutineWait::Kind::None;
                    Resume(parent);
                }
            }
        }
    }
}

// Ignores a handle that has ended or belongs to another component.
void RoutineScheduler::Stop(Component* owner, RoutineHandle handle) {
    auto it = mRoutineById.find(handle.id);
    if (it == mRoutineById.end() || it->second->owner != owner) return;
    RoutineState* st = it->second;
    st->dead = true;
    if (!st->running) Finish(st, true);
}

void RoutineScheduler::StopAll(Component* owner) {
    // Walks by index, since destroying a frame runs the destructors of its locals, and these may
    // start routines and grow the vector.
    for (size_t i = 0; i < mRoutines.size(); ++i) {
        RoutineState* st = mRoutines[i].get();
        if (st->owner != owner || !st->handle) continue;
        st->dead = true;
        if (!st->running) Finish(st, true);
    }
}

void RoutineScheduler::RunRoutines(bool endOfFrame, double time, double unscaledTime) {
    using Kind = detail::RoutineWait::Kind;
    // Raised before the loop, so waits recorded earlier hold a smaller number and are due, while
    // those recorded during this pass are not.
    if (endOfFrame) ++mEndOfFramePass;
    ++mPassDepth;
    // Routines started during the pass lie beyond n; they have run their first segment in Start
    // and are first checked in a later pass.
    size_t n = mRoutines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* st = mRoutines[i].get();
        if (st->dead || st->running || !st->handle) continue;
        auto& w = st->handle.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == Kind::EndOfFrame && uint64_t(w.frame) < mEndOfFramePass;
        } else if (w.frame < Time::frameCount) {
            switch (w.kind) {
                case Kind::NextFrame:
                    ready = true;
                    break;
                case Kind::Scaled:
                    // The tolerance absorbs rounding in summed frame times: a wait until 0.5 is
                    // over at 0.4999995.
                    ready = time + 1e-6 >= w.until;
                    break;
                case Kind::Real:
                    ready = unscaledTime + 1e-6 >= w.until;
                    break;
                case Kind::Until:
                case Kind::While: {
                    // Counts as running: a condition that stops its own routine (or deactivates or
                    // destroys its object) only marks it, so the condition and its captures stay alive
                    // until it returns; the routine is finished here.
                    bool value = false;
                    bool threw = false;
                    st->running = true;
                    try {
                        // An empty predicate counts as false.
                        value = w.predicate && w.predicate();
                    } catch (...) {
                        threw = true;
                    }
                    st->running = false;
                    if (threw) {
                        Component* owner = st->ownerRef.Get();
                        DT_LOG_ERROR("Routine condition of {} threw; the routine stops",
                                     owner ? owner->GetType().Name() : std::string("a destroyed component"));
                        st->dead = true;
                    }
                    if (st->dead) {
                        Finish(st, true);
                        continue;
                    }
                    // WaitUntil is ready on true; for WaitWhile the comparison is false, so it is
                    // ready when value is false.
                    ready = (w.kind == Kind::Until) == value;
                    break;
                }
                default:
                    break;
            }
        }
        if (ready) {
            // Reset before Resume, as the routine records its next wait in w. Don't read w
            // afterwards: Finish may have destroyed the frame that holds it.
            w.kind = Kind::None;
            w.predicate = nullptr;  // the condition's captures go when its wait ends
            Resume(st);
        }
    }
    // Only the outermost pass erases, because a nested one would shift the entries an outer loop
    // is indexing.
    if (--mPassDepth == 0) {
        auto& r = mRoutines;
        r.erase(std::remove_if(r.begin(), r.end(), [](auto& s) { return s->dead && !s->handle; }), r.end());
    }
}

// ---- invokes -------------------------------------------------------------------------------------------

void RoutineScheduler::AddInvoke(Component* target, std::string method, double due, float repeat) {
    mInvokes.push_back({target, std::move(method), due, repeat, false});
}

void RoutineScheduler::CancelInvokes(const Component* target, std::string_view method, bool all) {
    // Only marks entries, so a method called by RunInvokes can cancel without moving the list
    // under its loop.
    for (auto& e : mInvokes)
        if (e.target == target && (all || e.method == method)) e.dead = true;
}

bool RoutineScheduler::HasInvoke(const Component* target, std::string_view method, bool all) const {
    for (auto& e : mInvokes)
        if (!e.dead && e.target == target && (all || e.method == method)) return true;
    return false;
}

void RoutineScheduler::RunInvokes(double time) {
    auto& list = mInvokes;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].dead || time + 1e-6 < list[i].due) continue;
        Component* c = list[i].target;
        // Copied, because the called method may add invokes and reallocate the list.
        std::string method = list[i].method;
        // Updated before the call, so a cancel made inside the method still holds. The next time
        // counts from due, not from now: due 1.0 with repeat 0.5, run at 2.2, calls once and
        // becomes 1.5, so the next run calls again.
        if (list[i].repeat > 0)
            list[i].due += list[i].repeat;
        else
            list[i].dead = true;
        c->CallMessage(method);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return e.dead; }), list.end());
}

// ---- the routine awaitables' way in (Routine.cpp) ------------------------------------------------------

namespace detail {

uint64_t CurrentEndOfFramePass() {
    return WorldInternal::Current().Scheduler().EndOfFramePass();
}

uint64_t StartChildRoutine(RoutineState* parent, Routine child) {
    WorldInternal& w = WorldInternal::Current();
    RoutineHandle h = w.StartRoutine(parent->owner, std::move(child));
    // The child may have ended while starting; it is then missing from the map, and 0 tells the
    // parent to carry on without suspending.
    return w.Scheduler().AttachToChild(parent, h.id) ? h.id : 0;
}

bool AttachToChild(RoutineState* parent, uint64_t childId) {
    return WorldInternal::Current().Scheduler().AttachToChild(parent, childId);
}

}  // namespace detail

}  // namespace engine
