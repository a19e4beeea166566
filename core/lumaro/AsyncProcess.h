// AsyncProcess: the common shape of the game's asynchronous work (scene loads, asset loads, web
// downloads): created first, started later, then polled once a frame by its owner for done and
// progress. No process runs by itself or calls back; the owner polls.
#pragma once

namespace dt {

class AsyncProcess {
public:
    virtual ~AsyncProcess() = default;
    bool IsStarted() const { return mStarted; }

    virtual bool IsDone() const = 0;
    virtual float Progress() const = 0;
    virtual void Start() { mStarted = true; }

protected:
    AsyncProcess() = default;
    bool mStarted = false;
};

}  // namespace dt
