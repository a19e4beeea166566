// Renderer: base of everything drawn (mesh, sprite, trail renderers). It holds the draw state the
// window backend reads: enabled, sorting order, the object's layer and a shared material.
// sharedMaterial() is the material other renderers may share; material() gives this renderer its
// own copy the first time it is called (and returns that copy afterwards), so writes through it
// tint this renderer only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/graphics/Material.h"

namespace engine {

class Renderer : public Component {
    ENGINE_COMPONENT(Renderer, Component)
    static void Reflect(TypeBuilder<Renderer>& t);
    ~Renderer() override;

    int sortingOrder = 0;

    int layer() const;  // the object's layer
    bool isVisible() const { return isActiveAndEnabled(); }

    const std::shared_ptr<Material>& sharedMaterial() const { return mShared; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    Material* material();
    // True once material() made this renderer's own copy.
    bool HasInstanceMaterial() const { return mInstanced; }

    // Every renderer alive, in creation order.
    static const std::vector<Renderer*>& All();
    // The active and enabled ones, in the order they were enabled: what the window backend walks
    // (draw order is its business). A subclass that overrides OnEnable/OnDisable calls these.
    static const std::vector<Renderer*>& Enabled();
    void OnEnable() override;
    void OnDisable() override;

    // Work that only a drawn frame needs, kept out of the game's frame (the poses of pieces that
    // follow bones, as skinning would be): the frame extractor runs these, in the order they were
    // set, before it reads the renderers. Setting a name again replaces its work; empty work removes it.
    static void SetBeforeDraw(const std::string& name, std::function<void()> work);
    static void RunBeforeDraw();

protected:
    Renderer();

private:
    std::shared_ptr<Material> mShared;
    bool mInstanced = false;
    LiveSlot mLive;
    LiveSlot mEnabledSlot;
};

}  // namespace engine
