// Material: a colour and named float and colour parameters ("_Color" is the main colour). Renderers
// share materials; Renderer::material() gives a renderer its own copy, so tinting one object never
// tints another that shares the original.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Maths.h"

namespace engine {

class Material {
public:
    explicit Material(std::string materialName = "Default-Material", Color mainColor = Color::white());

    std::string name;
    Color color = Color::white();

    void SetColor(std::string_view property, Color value);
    // The colour, or black (logged at debug level) when the material has no such property.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when absent
    bool HasProperty(std::string_view property) const;

    // The one shared material of a colour, as content-authored renderers of that colour use.
    static std::shared_ptr<Material> Shared(Color mainColor);

private:
    std::map<std::string, float, std::less<>> mFloats;
    std::map<std::string, Color, std::less<>> mColors;
};

}  // namespace engine
