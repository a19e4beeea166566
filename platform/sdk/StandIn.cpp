#include "platform/sdk/StandIn.h"

#include "platform/engine/MainThread.h"

namespace engine::sdk {

StandIn::StandIn() : mGeneration(std::make_shared<int>(0)) {}

void StandIn::Later(std::function<void()> fn, int frames) {
    // The generation guards against a delivery queued before a Reset; the weak pointer against one
    // that outlives the stand-in at process exit.
    std::weak_ptr<int> gen = mGeneration;
    int expected = *mGeneration;
    MainThread::PostAfterFrames(frames, [gen, expected, fn = std::move(fn)] {
        auto g = gen.lock();
        if (g && *g == expected) fn();
    });
}

void StandIn::DropPending() {
    ++*mGeneration;
}

}  // namespace engine::sdk
