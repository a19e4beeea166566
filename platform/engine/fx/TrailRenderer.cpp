/*
 * Feeds object positions to the trails once a frame. OnEnable puts a renderer on the live list and
 * OnDisable takes it off; StepAll walks that list, pushes the public fields into each trail and
 * then updates it.
 */
#include "platform/engine/fx/TrailRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/fx/FxModule.h"

namespace engine {

namespace {
// Trails active and enabled (joined in OnEnable, left in OnDisable): most trails of a crowd sit on
// bullets in their guns, inactive, and the step passes them by.
LiveList<TrailRenderer>& Live() {
    static auto* live = new LiveList<TrailRenderer>();
    return *live;
}
}  // namespace

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("time", &TrailRenderer::time);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
}

TrailRenderer::TrailRenderer() {
    // The first trail constructed installs the frame hooks if nothing has yet; StepAll is driven
    // by one of them.
    RegisterFxComponents();
}

TrailRenderer::~TrailRenderer() {
    // Keeps a dead pointer out of StepAll. After OnDisable this is a second removal, so Remove has
    // to accept a slot already taken off.
    Live().Remove(mLive);
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    Live().Add(this, mLive);
}

void TrailRenderer::OnDisable() {
    // The points stay in mTrail but stop ageing, as StepAll no longer reaches them.
    Live().Remove(mLive);
    Renderer::OnDisable();
}

void TrailRenderer::Push() {
    mTrail.enabled = enabled();
    mTrail.emitting = emitting;
    mTrail.time = time;
    mTrail.startWidth = startWidth;
    mTrail.endWidth = endWidth;
    mTrail.sortingOrder = sortingOrder;
    mTrail.minVertexDistance = minVertexDistance;
}

void TrailRenderer::StepAll(float dt) {
    for (TrailRenderer* t : Live().Items()) {
        if (!t || !t->gameObject() || !t->isActiveAndEnabled()) continue;
        // Before Update, which reads time, emitting and minVertexDistance.
        t->Push();
        t->mTrail.Update(t->transform()->position(), dt);
    }
}

}  // namespace engine
