// MainThread: callbacks posted from anywhere run on the main thread at a fixed point of a
// later frame. Platform stand-ins deliver their events through it, never inside the call.
#pragma once

#include <functional>

namespace engine {

class MainThread {
public:
    // Runs fn during the next Pump (a later frame than the current one when called from a frame).
    static void Post(std::function<void()> fn);
    // Runs fn after at least `frames` further pumps (1 behaves like Post).
    static void PostAfterFrames(int frames, std::function<void()> fn);
    // Called once a frame by the frame loop. Callbacks posted during a pump wait for the next.
    static void Pump();
    static bool Empty();
    static void Clear();
};

}  // namespace engine
