/*
 * Registers the image's fields for content and keeps the fill amount usable whether it comes from
 * content or from code.
 */
#include "platform/engine/ui/Image.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine::ui {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("fillAmount", &Image::mFillAmount);
}

// A non-finite value reads as 1, a full image; 1.5 reads as 1 and -0.2 as 0.
float Image::fillAmount() const {
    // Content writes the field directly, so the clamp also applies on reading.
    return std::isfinite(mFillAmount) ? std::fmin(1.f, std::fmax(0.f, mFillAmount)) : 1.f;
}

// A refused value leaves the previous amount in place.
void Image::SetFillAmount(float value) {
    if (!std::isfinite(value)) {
        DT_LOG_ERROR("Image {}: refused non-finite fill amount", gameObject()->name);
        return;
    }
    mFillAmount = std::fmin(1.f, std::fmax(0.f, value));
}

}  // namespace engine::ui
