#include "platform/engine/graphics/Renderer.h"

#include "platform/engine/GameObject.h"

namespace engine {

namespace {
LiveList<Renderer>& Live() {
    static auto* live = new LiveList<Renderer>();
    return *live;
}
LiveList<Renderer>& EnabledList() {
    static auto* enabled = new LiveList<Renderer>();
    return *enabled;
}
}  // namespace

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer() {
    Live().Add(this, mLive);
}

Renderer::~Renderer() {
    Live().Remove(mLive);
    EnabledList().Remove(mEnabledSlot);
}

int Renderer::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    mShared = std::move(material);
    mInstanced = false;
}

Material* Renderer::material() {
    if (!mInstanced) {
        auto copy = mShared ? std::make_shared<Material>(*mShared) : std::make_shared<Material>();
        if (mShared) copy->name = mShared->name + " (Instance)";
        mShared = std::move(copy);
        mInstanced = true;
    }
    return mShared.get();
}

void Renderer::OnEnable() {
    EnabledList().Add(this, mEnabledSlot);
}

void Renderer::OnDisable() {
    EnabledList().Remove(mEnabledSlot);
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return EnabledList().Items();
}

const std::vector<Renderer*>& Renderer::All() {
    return Live().Items();
}

}  // namespace engine
