// TrailRenderer: the trail left behind its object over the last `time` seconds. The frame hook
// "trails" (Phase::PostLateUpdate, scaled time) feeds it the object's position while the renderer
// is enabled and emitting; the window backend draws points() with the widths and sorting order.
#pragma once

#include "platform/engine/LiveList.h"
#include "platform/engine/fx/Trail.h"
#include "platform/engine/graphics/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer, Renderer)
    static void Reflect(TypeBuilder<TrailRenderer>& t);
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Color startColor = Color::white();  // at the head
    Color endColor = Color::white();    // at the tail

    void Clear() { mTrail.Clear(); }
    int positionCount() const { return mTrail.positionCount(); }
    const fx::Trail& trail() const { return mTrail; }

    void OnEnable() override;
    void OnDisable() override;

    static void StepAll(float dt);

private:
    LiveSlot mLive;  // in the list of enabled ones
    void Push();
    fx::Trail mTrail;
};

}  // namespace engine
