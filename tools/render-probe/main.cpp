// render-probe: draws a fixed test frame (or, with --showcase, one with every kind of item, or a
// named scene of Scenes.h) through the window runner and writes a screenshot:
//   render-probe --screenshot FILE.png [--frames N] [--sprites DIR] [--showcase | --scene NAME]
//                [--size WxH] [--rate FPS]
// --rate paces the window at FPS frames a second (default: unpaced) and prints the rate reached
// from the sixth frame's step to the last (the first swaps are slow), as
// "render-probe: paced at FPS: N frames, R fps".
// The scene "burst" is a particle system of the engine: one burst of 0.5 s at the screen's
// centre, stepped 1/30 s a frame; "scope" is an engine canvas with a canvas scaler.
// Exit status 0 on success, 2 for bad arguments, 3 when no window or GL could be opened (the
// message says why), 4 when the screenshot could not be written.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/render/SceneExtractor.h"
#include "platform/render/WindowRunner.h"
#include "tools/render-probe/ProbeFixture.h"
#include "tools/render-probe/Scenes.h"
#include "tools/render-probe/Showcase.h"

namespace {

const char* kUsage =
    "usage: render-probe --screenshot FILE.png [--frames N] [--sprites DIR] [--showcase | --scene NAME] "
    "[--size WxH] [--rate FPS]\n";

// The engine side of the "burst" scene: an orange burst at the centre and a textured spark.
struct Burst {
    engine::World world;
    engine::ParticleSystem* system = nullptr;
    // A system of one burst of `count` at its start, gone after 0.5 s.
    static engine::ParticleSystem* OneShot(const char* name, glm::vec3 at, int count, float radius) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<engine::ParticleSystem>();
        s->playOnAwake = false;
        s->loop = false;
        s->duration = 0.5f;
        s->startLifetime = 0.5f;
        s->rateOverTime = 0;
        s->shape = engine::fx::ShapeType::Sphere;
        s->shapeRadius = radius;
        s->bursts = {{0.0f, count}};
        return s;
    }
    Burst() {
        system = OneShot("Burst", {0, 0, 0}, 40, 0.1f);
        system->startSpeed = 0.6f;
        system->startSize = 0.5f;
        system->startColor = {1, 0.6f, 0, 1};
        system->stopAction = engine::fx::StopAction::Destroy;
        system->Play();
        // A spark drawn with the probe's picture, right of the burst, as long-lived.
        engine::ParticleSystem* spark = OneShot("Spark", {2, 0, 0}, 1, 0);
        spark->startSpeed = 0;
        spark->startSize = 0.8f;
        spark->sprite.name = probe::kPictureSprite;
        spark->Play();
    }
    void Frame(engine::render::RenderFrame& f) {
        engine::ParticleSystem::StepAll(1.0f / 30, 1.0f / 30);
        engine::render::SceneExtractor::Extract(f);
        f.cameras.push_back(probe::PlainCamera());
    }
};

// The engine side of the "scope" scene: a HUD canvas scaled for 1280x720 (width and height
// matched evenly), the probe's square picture stretched over it keeping its aspect, and a blue
// button anchored at 90 % across, 20 % up, 100x60 at the reference size.
struct Hud {
    engine::World world;
    Hud() {
        engine::GameObject* root = engine::GameObject::Create("HUD");
        root->AddComponent<engine::ui::Canvas>();
        auto* scaler = root->AddComponent<engine::ui::CanvasScaler>();
        scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        scaler->matchWidthOrHeight = 0.5f;
        auto element = [&](const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size) {
            engine::GameObject* go = engine::GameObject::Create(name, root->transform());
            auto* rt = go->AddComponent<engine::ui::RectTransform>();
            rt->SetAnchorMin(anchorMin);
            rt->SetAnchorMax(anchorMax);
            rt->SetSizeDelta(size);
            return go->AddComponent<engine::ui::Image>();
        };
        engine::ui::Image* scope = element("Scope", {0, 0}, {1, 1}, {0, 0});
        scope->sprite.name = probe::kPictureSprite;
        scope->preserveAspect = true;
        element("Fire", {0.9f, 0.2f}, {0.9f, 0.2f}, {100, 60})->color = {0, 0, 1, 1};
    }
    void Frame(engine::render::RenderFrame& f) {
        engine::render::SceneExtractor::Extract(f);
        f.emptyColor = probe::kDark;
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::render::RunOptions options;
    options.frames = 3;
    std::string error;
    if (!engine::render::WindowRunner::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "render-probe: %s\n", error.c_str());
        return 2;
    }
    bool showcase = false;
    std::string scene;
    int width = probe::kWidth, height = probe::kHeight;
    int rate = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--showcase") {
            showcase = true;
        } else if (a == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 4096 || height > 4096) {
                std::fprintf(stderr, "render-probe: --size needs WxH, as 1280x720\n");
                return 2;
            }
        } else if (a == "--rate" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d", &rate) != 1 || rate < 1 || rate > 1000) {
                std::fprintf(stderr, "render-probe: --rate needs frames a second, 1 to 1000\n");
                return 2;
            }
        } else if (a == "--sprites" && i + 1 < argc) {
            options.window.spriteDir = argv[++i];
        } else if (a == "--screenshot" || a == "--frames") {
            ++i;
        } else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    const bool known = scene.empty() || scene == "burst" || scene == "trail" || scene == "layers" ||
                       scene == "ui" || scene == "bubble" || scene == "scope" || scene == "solids";
    if (options.screenshotPath.empty() || !known) {
        if (!known) std::fprintf(stderr, "render-probe: no scene named '%s'\n", scene.c_str());
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    options.window.width = showcase ? 1280 : width;
    options.window.height = showcase ? 720 : height;
    options.window.title = "render-probe";
    options.window.audio = false;
    options.window.targetFrameRate = 1000;
    engine::render::RunHooks hooks;
    hooks.connectEngine = false;
    std::unique_ptr<Burst> burst;
    if (scene == "burst") burst = std::make_unique<Burst>();
    std::unique_ptr<Hud> hud;
    if (scene == "scope") hud = std::make_unique<Hud>();
    hooks.extract = [&](engine::render::RenderFrame& f) {
        if (burst)
            burst->Frame(f);
        else if (hud)
            hud->Frame(f);
        else if (scene == "trail")
            f = probe::TrailScene();
        else if (scene == "layers")
            f = probe::LayersScene();
        else if (scene == "ui")
            f = probe::UiScene();
        else if (scene == "bubble")
            f = probe::BubbleScene();
        else if (scene == "solids")
            f = probe::SolidsScene();
        else
            f = showcase ? probe::MakeShowcase() : probe::MakeFrame();
    };
    std::vector<double> steps;
    if (rate > 0) {
        hooks.targetFrameRate = [rate] { return rate; };
        hooks.step = [&steps](float) { steps.push_back(engine::Clock::RealSeconds()); };
    }
    const int code = engine::render::WindowRunner::Run(options, hooks);
    if (rate > 0 && steps.size() > 6 && steps.back() > steps[5])
        std::printf("render-probe: paced at %d: %zu frames, %.2f fps\n", rate, steps.size(),
                    static_cast<double>(steps.size() - 6) / (steps.back() - steps[5]));
    return code;
}
