// FramePacer: keeps frames at a target rate. Frames are scheduled on a fixed grid so small
// oversleeps do not add up; a frame that runs late by more than a whole interval restarts the
// grid instead of rushing to catch up. Times are engine::Clock::RealSeconds values.
#pragma once

namespace engine::render {

class FramePacer {
public:
    // 0 or below (the engine's "platform default") uses kDefaultRate; the rate is capped at 1000.
    // Only a new rate restarts the grid; setting the current one again changes nothing.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return mFps; }

    // Seconds to wait before the frame that ends at now may be shown (0: show at once).
    double WaitBefore(double now);

    static constexpr int kDefaultRate = 60;

private:
    int mFps = kDefaultRate;
    double mNext = -1;
};

}  // namespace engine::render
