// StateContentManager: the console's state page. When it starts it shows the device's system and
// graphics memory in megabytes and hides the heap lines; while enabled it shows the frame rate at
// once and then every `_FpsRefreshRate` real seconds.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Text.h"

namespace dt {

class StateContentManager : public engine::Component {
    ENGINE_COMPONENT(StateContentManager, engine::Component)
    static void Reflect(engine::TypeBuilder<StateContentManager>& t);

    engine::Ref<engine::ui::Text> _FpsText;
    engine::Ref<engine::ui::Text> _SystemMemoryText;
    engine::Ref<engine::ui::Text> _GraphicsMemoryText;
    engine::Ref<engine::ui::Text> _HeapText;
    engine::Ref<engine::ui::Text> _UsedHeapText;
    engine::Ref<engine::ui::Text> _TotalAlocatedMemorySizeText;
    engine::Ref<engine::ui::Text> _TotalReservedMemorySizeText;
    engine::Ref<engine::ui::Text> _TotalUnUsedReservedMemorySizeText;
    float _FpsRefreshRate = 0.2f;

    // "FPS : " and the whole part of 1 / the last frame's real duration. A frame of no measurable
    // duration (the first one, or a stalled clock) leaves the text as it is.
    void FPSCalculation();
    void MemoryCalculation();

    // The text for a frame of `frameSeconds`, or none when nothing can be measured.
    static std::optional<std::string> FpsText(float frameSeconds);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RefreshFps();
    engine::RoutineHandle mRefresh{};
};

}  // namespace dt
