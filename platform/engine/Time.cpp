/*
 * Sets the frame timing back to its starting values and measures real time from the last Reset.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Clock.h"

namespace engine {
namespace {
double gStartReal = 0;
}

float Time::realtimeSinceStartup() {
    // The subtraction runs in double; only the difference is narrowed.
    return static_cast<float>(Clock::RealSeconds() - gStartReal);
}

void Time::Reset() {
    timeScale = 1.f;
    deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.f;
    time = unscaledTime = fixedTime = 0.f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.f / 3.f;
    frameCount = 0;
    inFixedTimeStep = false;
    gStartReal = Clock::RealSeconds();
}

}  // namespace engine
