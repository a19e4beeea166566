/*
 * Fills a small statistics display: frame rate, system memory and graphics memory. The memory
 * figures are written once in Start, while a coroutine rewrites the frame rate for as long as the
 * component is enabled. Text fields left unset in content are skipped, so a display may show only
 * some of the values.
 */
#include "core/StateContentManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/app/SystemInfo.h"

namespace dt {

namespace {

// Shown rates stop here: a near-zero duration would otherwise overflow the integer.
constexpr double kMaxShownFps = 1e6;
// A refresh period below this would run the routine every frame anyway.
constexpr float kMinRefreshSeconds = 0.01f;

void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* t = text.Get()) t->text = std::move(value);
}

// Deactivates the whole game object of the text, so whatever else sits on that object goes with
// it.
void Hide(const engine::Ref<engine::ui::Text>& text) {
    if (engine::ui::Text* t = text.Get()) t->gameObject()->SetActive(false);
}

}  // namespace

void StateContentManager::Reflect(engine::TypeBuilder<StateContentManager>& t) {
    t.Field("_FpsText", &StateContentManager::_FpsText)
        .Field("_SystemMemoryText", &StateContentManager::_SystemMemoryText)
        .Field("_GraphicsMemoryText", &StateContentManager::_GraphicsMemoryText)
        .Field("_HeapText", &StateContentManager::_HeapText)
        .Field("_UsedHeapText", &StateContentManager::_UsedHeapText)
        .Field("_TotalAlocatedMemorySizeText", &StateContentManager::_TotalAlocatedMemorySizeText)
        .Field("_TotalReservedMemorySizeText", &StateContentManager::_TotalReservedMemorySizeText)
        .Field("_TotalUnUsedReservedMemorySizeText", &StateContentManager::_TotalUnUsedReservedMemorySizeText)
        .Field("_FpsRefreshRate", &StateContentManager::_FpsRefreshRate);
    t.Message("FPSCalculation", &StateContentManager::FPSCalculation);
    t.Message("MemoryCalculation", &StateContentManager::MemoryCalculation);
}

std::optional<std::string> StateContentManager::FpsText(float frameSeconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // durations.
    if (!(frameSeconds > 0.f) || !std::isfinite(frameSeconds)) return std::nullopt;
    // The rate is cut to a whole number, not rounded: 0.016 seconds gives about 62.5 and shows
    // "FPS : 62". A duration of a nanosecond would give 1e9 and is shown as 1000000.
    double fps = std::min(1.0 / double(frameSeconds), kMaxShownFps);
    return fmt::format("FPS : {}", int64_t(fps));
}

void StateContentManager::FPSCalculation() {
    // Unscaled time keeps the figure independent of the game's time scale. A frame without a
    // usable duration leaves the previous text standing.
    if (std::optional<std::string> text = FpsText(engine::Time::unscaledDeltaTime)) SetText(_FpsText, *text);
}

void StateContentManager::MemoryCalculation() {
    // Computes nothing: it hides the five heap and allocation labels, for which this class has no
    // values.
    Hide(_HeapText);
    Hide(_UsedHeapText);
    Hide(_TotalAlocatedMemorySizeText);
    Hide(_TotalReservedMemorySizeText);
    Hide(_TotalUnUsedReservedMemorySizeText);
}

void StateContentManager::Start() {
    SetText(_SystemMemoryText, fmt::format("RAM Memory : {}", engine::SystemInfo::systemMemorySize()));
    SetText(_GraphicsMemoryText,
            fmt::format("Graphics Memory : {}", engine::SystemInfo::graphicsMemorySize()));
    MemoryCalculation();
}

void StateContentManager::OnEnable() {
    // The handle is kept for OnDisable. If the routine were not stopped there, enabling the
    // component again could leave two loops writing the same text.
    mRefresh = StartCoroutine(RefreshFps());
}

void StateContentManager::OnDisable() {
    StopCoroutine(mRefresh);
    mRefresh = {};
}

engine::Routine StateContentManager::RefreshFps() {
    for (;;) {
        FPSCalculation();
        // A rate of 0 or less becomes 0.01 seconds. NaN or infinity falls back to 0.2, since an
        // infinite wait would end the updates after the first one.
        float period = std::isfinite(_FpsRefreshRate) ? std::max(_FpsRefreshRate, kMinRefreshSeconds) : 0.2f;
        // Waits in real time, so the display keeps refreshing while game time is slowed or
        // stopped.
        co_await engine::WaitForSecondsRealtime{period};
    }
}

}  // namespace dt
