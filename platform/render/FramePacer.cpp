#include "platform/render/FramePacer.h"

#include <algorithm>

namespace engine::render {

void FramePacer::SetTargetFrameRate(int fps) {
    const int rate = fps <= 0 ? kDefaultRate : std::min(fps, 1000);
    if (rate == mFps) return;  // the same rate keeps its grid, so a caller may set it every frame
    mFps = rate;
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
