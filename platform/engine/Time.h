// Time: frame timing, read by everything. The World writes it once a frame. During fixed steps,
// deltaTime reads fixedDeltaTime and time reads fixedTime.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static inline float timeScale = 1.f;  // 1 normal, 0.1 slow motion, 0 frozen
    static inline float deltaTime = 0.f;  // scaled; 0 while frozen
    static inline float unscaledDeltaTime = 0.f;
    static inline float smoothDeltaTime = 0.f;  // deltaTime smoothed over recent frames
    static inline float time = 0.f;             // scaled seconds since the world started
    static inline float unscaledTime = 0.f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0.f;
    static inline float maximumDeltaTime = 1.f / 3.f;  // caps one frame's scaled time
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;
    // Real seconds since the world started, from the engine clock.
    static float realtimeSinceStartup();

    static void Reset();  // called when a World is created
};

}  // namespace engine
