#include "platform/engine/graphics/Renderer.h"

#include "platform/engine/GameObject.h"

namespace engine {

namespace {
LiveList<Renderer>& Live() {
    static auto* live = new LiveList<Renderer>();
    return *live;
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

const std::vector<Renderer*>& Renderer::All() {
    return Live().Items();
}

}  // namespace engine
