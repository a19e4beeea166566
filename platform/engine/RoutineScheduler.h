// RoutineScheduler: the routines and delayed invokes of one World (engine-internal; components use
// Component::StartCoroutine and Invoke). The World owns one and runs it in its frame: invokes, then the
// routines waiting for a frame, seconds or a condition after Update, and the end-of-frame routines
// after the render hooks (see World.h). Times are the World's clocks in seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first segment inside the call. The caller checks that the owner may start one.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(Component* owner, RoutineHandle handle);
    void StopAll(Component* owner);
    // Resumes every routine whose wait is over (endOfFrame: those waiting for the frame's end).
    void RunRoutines(bool endOfFrame, double time, double unscaledTime);
    // Frees every routine's frame without resuming it (the World is going).
    void DestroyAll();

    // Makes parent wait for a running routine; false when that routine has already ended.
    bool AttachToChild(detail::RoutineState* parent, uint64_t childId);
    void Resume(detail::RoutineState* st);
    uint64_t EndOfFramePass() const { return mEndOfFramePass; }

    // Invokes: `method` is a registered message of `target`, called at `due` (scaled time), then every
    // `repeat` seconds when that is above 0.
    void AddInvoke(Component* target, std::string method, double due, float repeat);
    void CancelInvokes(const Component* target, std::string_view method, bool all);
    bool HasInvoke(const Component* target, std::string_view method, bool all) const;
    void RunInvokes(double time);

private:
    void Finish(detail::RoutineState* st, bool stopped);

    struct InvokeEntry {
        Component* target;
        std::string method;
        double due;
        float repeat;
        bool dead;
    };
    std::vector<std::unique_ptr<detail::RoutineState>> mRoutines;
    std::unordered_map<uint64_t, detail::RoutineState*> mRoutineById;
    uint64_t mNextRoutineId = 0;
    uint64_t mEndOfFramePass = 0;
    int mPassDepth = 0;
    std::vector<InvokeEntry> mInvokes;
};

}  // namespace engine
