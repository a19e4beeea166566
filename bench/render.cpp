// The window backend drawing a mission street at 1280x720: bodies of 20 primitives each (cubes,
// spheres, capsules, cylinders), walking and turning, with particle bursts and trails. Run under a
// display (xvfb-run ./bench_render); each scene reports its frames per second as the counter "fps".
// BM_PacedWindow35 runs the window runner at the game's 35 frames a second; the goal is 35 +- 1.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/WindowRunner.h"

using namespace engine::render;

namespace {

// Draws a procedurally posed street in two ways: BM_Street drives RenderBackend directly to see
// how fast frames can go, and BM_PacedWindow35 hands the same scene to WindowRunner to see how
// well it holds a set rate. Both fill a Street with home positions first; Pose then rebuilds the
// frame's meshes, particles and trails from the time alone, using the shared part list from Body.
struct Part {
    PrimitiveKind kind;
    glm::vec3 at, size;
    glm::vec4 color;
};

// A standing body, about 2 units tall, of 20 parts.
const std::vector<Part>& Body() {
    // The list is built on the first call and shared afterwards, so posing a body costs no
    // rebuilding of its parts.
    static const std::vector<Part> parts = [] {
        const glm::vec4 skin{0.9f, 0.7f, 0.55f, 1}, shirt{0.2f, 0.4f, 0.8f, 1},
            trousers{0.2f, 0.2f, 0.25f, 1}, shoe{0.1f, 0.08f, 0.05f, 1}, hat{0.6f, 0.1f, 0.1f, 1};
        std::vector<Part> p = {
            {PrimitiveKind::Cube, {0, 1.25f, 0}, {0.5f, 0.55f, 0.28f}, shirt},
            {PrimitiveKind::Cube, {0, 0.92f, 0}, {0.46f, 0.16f, 0.26f}, trousers},
            {PrimitiveKind::Cylinder, {0, 1.58f, 0}, {0.12f, 0.05f, 0.12f}, skin},
            {PrimitiveKind::Sphere, {0, 1.75f, 0}, {0.3f, 0.32f, 0.3f}, skin},
            {PrimitiveKind::Cylinder, {0, 1.92f, 0}, {0.32f, 0.06f, 0.32f}, hat},
            {PrimitiveKind::Sphere, {-0.06f, 1.78f, 0.13f}, {0.05f, 0.05f, 0.05f}, shoe},
            {PrimitiveKind::Sphere, {0.06f, 1.78f, 0.13f}, {0.05f, 0.05f, 0.05f}, shoe},
            {PrimitiveKind::Cube, {0, 1.0f, 0}, {0.48f, 0.05f, 0.27f}, shoe},
        };
        // The sign mirrors x for the left and right limbs. Six parts a side and the eight above
        // make 20.
        for (float s : {-1.0f, 1.0f}) {
            p.push_back({PrimitiveKind::Capsule, {s * 0.32f, 1.3f, 0}, {0.12f, 0.14f, 0.12f}, shirt});
            p.push_back({PrimitiveKind::Capsule, {s * 0.34f, 1.02f, 0}, {0.1f, 0.13f, 0.1f}, skin});
            p.push_back({PrimitiveKind::Sphere, {s * 0.35f, 0.86f, 0}, {0.1f, 0.1f, 0.1f}, skin});
            p.push_back({PrimitiveKind::Capsule, {s * 0.12f, 0.66f, 0}, {0.16f, 0.17f, 0.16f}, trousers});
            p.push_back({PrimitiveKind::Capsule, {s * 0.12f, 0.3f, 0}, {0.13f, 0.16f, 0.13f}, trousers});
            p.push_back({PrimitiveKind::Cube, {s * 0.12f, 0.05f, 0.06f}, {0.14f, 0.1f, 0.28f}, shoe});
        }
        return p;
    }();
    return parts;
}

// Pose indexes homes by body number without a check, so homes needs at least as many entries as
// bodies. The frame is kept between calls and refilled.
struct Street {
    RenderFrame frame;
    int bodies;
    std::vector<glm::vec3> homes;
};

// Bodies on a street before the camera, each turning at its own pace; bursts over some of them
// and trails behind others.
void Pose(Street& s, float time) {
    RenderFrame& f = s.frame;
    f.meshes.clear();
    f.particles.clear();
    f.trails.clear();
    // The cameras are not cleared with the other lists, so one is added on the first call only;
    // otherwise they would pile up frame by frame.
    if (f.cameras.empty()) {
        CameraItem cam;
        cam.projection.position = {0, 7, -14};
        cam.projection.rotation = glm::quat(glm::vec3(glm::radians(20.0f), 0, 0));
        f.cameras.push_back(cam);
    }
    MeshItem ground;
    ground.primitive = PrimitiveKind::Plane;
    // glm multiplies each new transform on the right, so the offset is scaled too: z 2 times 8
    // puts the plane's centre at z 16.
    ground.world = glm::translate(glm::scale(glm::mat4(1), glm::vec3(4, 1, 8)), glm::vec3(0, 0, 2));
    ground.color = {0.45f, 0.45f, 0.42f, 1};
    f.meshes.push_back(ground);
    for (int b = 0; b < s.bodies; ++b) {
        const glm::vec3 home = s.homes[b];
        // The pace runs from 0.5 to 1.1 radians per unit of time over seven bodies, and adding b
        // starts each body at a different angle.
        const float yaw = time * (0.5f + 0.1f * (b % 7)) + b;
        // Points are rotated before they are moved, so a body turns about its own axis while
        // swaying up to 0.3 either side of home.
        const glm::mat4 body =
            glm::rotate(glm::translate(glm::mat4(1), home + glm::vec3(std::sin(yaw) * 0.3f, 0, 0)), yaw,
                        glm::vec3(0, 1, 0));
        for (const Part& p : Body()) {
            MeshItem m;
            m.primitive = p.kind;
            // Scaling comes last in the product and so acts on the primitive first: size shapes
            // the part without stretching its offset from the body.
            m.world = glm::scale(glm::translate(body, p.at), p.size);
            m.color = p.color;
            f.meshes.push_back(m);
        }
        if (b % 10 == 0) {
            ParticleItem burst;
            for (int i = 0; i < 40; ++i) {
                // Each particle sits 2.4 radians on from the last, its radius pulsing between 0
                // and 0.05 * i, at most 1.95 for the outermost.
                const float a = i * 2.4f, r = 0.05f * i * (0.5f + 0.5f * std::sin(time * 3 + i));
                burst.particles.push_back(
                    {home + glm::vec3(std::cos(a) * r, 2.2f + 0.02f * i, std::sin(a) * r),
                     0.15f,
                     {1, 0.8f, 0.3f, 0.8f}});
            }
            f.particles.push_back(std::move(burst));
        }
        if (b % 7 == 3) {
            TrailItem trail;
            // Each point lags the one before by 0.1 radians and lies 0.1 further back, so a wave
            // travels along a trail 2.3 long.
            for (int i = 0; i < 24; ++i)
                trail.points.push_back(home +
                                       glm::vec3(std::sin(time * 2 - i * 0.1f) * 0.8f, 1.2f, -0.1f * i));
            trail.startWidth = 0.08f;
            trail.startColor = {1, 1, 0.7f, 1};
            f.trails.push_back(std::move(trail));
        }
    }
}

void BM_Street(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    RenderBackend window;
    BackendOptions options;
    options.width = 1280;
    options.height = 720;
    options.audio = false;
    // A target of 1000 leaves a slot of only 1 ms a frame, so pacing can hide little of the
    // drawing cost.
    options.targetFrameRate = 1000;
    options.title = "bench_render";
    if (auto status = window.Init(options); !status.ok) {
        state.SkipWithError(("no window (run under xvfb-run): " + status.message).c_str());
        return;
    }
    Street street;
    street.bodies = static_cast<int>(state.range(0));
    // Rows of 15 stand 1.6 apart, centred on x 0, with 3 between rows. Body 149 is in column 14 of
    // row 9, at x 11.2 and z 29.
    for (int b = 0; b < street.bodies; ++b)
        street.homes.push_back({(b % 15) * 1.6f - 11.2f, 0, (b / 15) * 3.0f + 2});
    float time = 0;
    for (auto _ : state) {
        // The time step is fixed, so iteration n draws the same poses however fast the machine is.
        time += 1.0f / 60.0f;
        Pose(street, time);
        window.PumpEvents();
        window.Draw(street.frame);
        window.Present();
    }
    // The rate divides by wall time because of UseRealTime below, so time spent waiting on the
    // display counts too.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The ground adds one to 20 per body: 150 bodies give 3001.
    state.counters["meshes"] = static_cast<double>(street.frame.meshes.size());
    window.Shutdown();
}
BENCHMARK(BM_Street)->Arg(0)->Arg(30)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

// The street of 30 bodies through the window runner at 35 frames a second, 2 s a run. The rate is
// taken from the sixth step to the last (the first swaps are slow).
void BM_PacedWindow35(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    Street street;
    street.bodies = 30;
    for (int b = 0; b < street.bodies; ++b)
        street.homes.push_back({(b % 15) * 1.6f - 11.2f, 0, (b / 15) * 3.0f + 2});
    RunOptions options;
    options.window.title = "bench_render";
    options.window.audio = false;
    // 71 steps span 70 intervals, which is 2 s at 35 a second.
    options.frames = 71;
    double fps = 0;
    for (auto _ : state) {
        std::vector<double> steps;
        float time = 0;
        RunHooks hooks;
        hooks.connectEngine = false;
        hooks.targetFrameRate = [] { return 35; };
        hooks.step = [&](float dt) {
            time += dt;
            steps.push_back(engine::Clock::RealSeconds());
        };
        // Street stays the owner of the scene and the runner's frame receives a copy, at the time
        // the step hook has summed so far.
        hooks.extract = [&](RenderFrame& f) {
            Pose(street, time);
            f = street.frame;
        };
        if (WindowRunner::Run(options, hooks) != 0) {
            state.SkipWithError("no window (run under xvfb-run)");
            return;
        }
        // With 71 steps, 65 intervals lie between steps[5] and the last. The formula needs more
        // than six steps, and each run overwrites fps, so the counters show the last run.
        fps = static_cast<double>(steps.size() - 6) / (steps.back() - steps[5]);
    }
    state.counters["fps"] = fps;
    // The distance has no sign: 34.2 and 35.8 both report 0.8.
    state.counters["off_target_fps"] = std::abs(fps - 35.0);
}
BENCHMARK(BM_PacedWindow35)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
