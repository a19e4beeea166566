// A hit test over a canvas of 500 elements: 50 panels of 9 images and a button each, the point
// over a button near the end of the drawing order, so the walk visits every element.
#include <benchmark/benchmark.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiRaycaster.h"

using namespace engine;
using namespace engine::ui;

namespace {

void BM_HitTest500(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    Screen::SetResolution(1920, 1080);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    int made = 0;
    for (int p = 0; p < 50; ++p) {
        auto* panel = GameObject::Create("Panel", canvas->transform())->AddComponent<RectTransform>();
        panel->SetAnchoredPosition({float(p % 10) * 150 - 700, float(p / 10) * 150 - 300});
        panel->SetSizeDelta({140, 140});
        panel->gameObject()->AddComponent<CanvasGroup>();
        for (int i = 0; i < 10; ++i, ++made) {
            auto* rt = GameObject::Create("Item", panel)->AddComponent<RectTransform>();
            rt->SetAnchoredPosition({float(i % 3) * 40 - 40, float(i / 3) * 30 - 45});
            rt->SetSizeDelta({36, 26});
            rt->gameObject()->AddComponent<Image>();
            if (i == 9) rt->gameObject()->AddComponent<Button>();
        }
    }
    // Over the last panel's button.
    glm::vec2 point(960 + 9 * 150 - 700 - 40, 540 + 4 * 150 - 300 + 45);
    size_t hits = 0;
    std::vector<RaycastResult> results;
    for (auto _ : state) {
        UiRaycaster::RaycastAll(point, results);
        hits += results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["elements"] = made;
    state.counters["hits"] = benchmark::Counter(double(hits) / double(state.iterations()));
    Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
}
BENCHMARK(BM_HitTest500);

}  // namespace
