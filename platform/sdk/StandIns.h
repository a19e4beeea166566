// StandIns: wiring of all platform stand-ins. Install() registers their per-frame polls with
// engine::ServicePump (before the main-thread queue, so an end found in a poll is delivered on the
// following frame); ResetAll() returns every stand-in to its first state, for tests.
#pragma once

namespace engine::sdk {

class StandIns {
public:
    // Poll order: ads, video, phone UI at 500 (the main-thread queue runs at 1000).
    static constexpr int kPollOrder = 500;
    static void Install();
    static void Uninstall();
    // Runs the polls once, for callers that step the stand-ins without the service pump.
    static void PollAll();
    static void ResetAll();
};

}  // namespace engine::sdk
