#include "platform/render/FramePacer.h"

#include <algorithm>

namespace engine::render {

void FramePacer::SetTargetFrameRate(int fps) {
    mFps = fps <= 0 ? kDefaultRate : std::min(fps, 1000);
    mNext = -1;
}

double FramePacer::WaitBefore(double now) {
    const double interval = 1.0 / mFps;
    if (mNext < 0 || now > mNext + interval) {
        mNext = now + interval;
        return 0;
    }
    double wait = std::max(0.0, mNext - now);
    mNext += interval;
    return wait;
}

}  // namespace engine::render
