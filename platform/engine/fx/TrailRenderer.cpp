#include "platform/engine/fx/TrailRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/fx/FxModule.h"

namespace engine {

namespace {
std::vector<TrailRenderer*>& Live() {
    static auto* live = new std::vector<TrailRenderer*>();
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
    RegisterFxComponents();
    Live().push_back(this);
}

TrailRenderer::~TrailRenderer() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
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
    for (TrailRenderer* t : Live()) {
        if (!t->gameObject() || !t->isActiveAndEnabled()) continue;
        t->Push();
        t->mTrail.Update(t->transform()->position(), dt);
    }
}

}  // namespace engine
