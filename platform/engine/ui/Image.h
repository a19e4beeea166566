// Image: a sprite (by name) drawn in the element's rectangle, optionally filled only in part.
#pragma once

#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
    ENGINE_COMPONENT(Image, Graphic)
    static void Reflect(TypeBuilder<Image>& t);

    enum class Type { Simple, Sliced, Tiled, Filled };
    ENGINE_NESTED_ENUM(Type, "Simple", "Sliced", "Tiled", "Filled")
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    ENGINE_NESTED_ENUM(FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")

    AssetRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const;
    void SetFillAmount(float value);  // kept within 0..1; non-finite values are refused

private:
    float mFillAmount = 1.f;
};

}  // namespace engine::ui
