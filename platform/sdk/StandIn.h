// StandIn: the common base of the platform stand-ins. It keeps the call record and delivers events
// on the main thread on a later frame (through engine::MainThread), never inside the causing call.
// A Reset drops every delivery still queued from before it.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/CallLog.h"

namespace engine::sdk {

class StandIn {
public:
    const CallLog& Calls() const { return mCalls; }
    CallLog& Calls() { return mCalls; }

protected:
    StandIn();
    // Runs fn on the main thread after `frames` further frame pumps (at least one).
    void Later(std::function<void()> fn, int frames = 1);
    // Forgets queued deliveries; called by each stand-in's Reset.
    void DropPending();

    CallLog mCalls;

private:
    std::shared_ptr<int> mGeneration;
};

}  // namespace engine::sdk
