#include "platform/engine/graphics/Material.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace engine {

namespace {
constexpr std::string_view kMainColor = "_Color";
constexpr size_t kMaxProperties = 256;
constexpr size_t kMaxShared = 4096;
}  // namespace

Material::Material(std::string materialName, Color mainColor)
    : name(std::move(materialName)), color(mainColor) {}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kMainColor) {
        color = value;
        return;
    }
    auto it = mColors.find(property);
    if (it != mColors.end()) {
        it->second = value;
    } else if (mColors.size() < kMaxProperties) {
        mColors.emplace(std::string(property), value);
    } else {
        DT_LOG_WARNING("Material '{}': too many colour properties, '{}' ignored", name, property);
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return color;
    if (auto it = mColors.find(property); it != mColors.end()) return it->second;
    DT_LOG_DEBUG("Material '{}' has no colour '{}'", name, property);
    return Color::black();
}

void Material::SetFloat(std::string_view property, float value) {
    if (!std::isfinite(value)) {
        DT_LOG_WARNING("Material '{}': non-finite value for '{}' ignored", name, property);
        return;
    }
    auto it = mFloats.find(property);
    if (it != mFloats.end()) {
        it->second = value;
    } else if (mFloats.size() < kMaxProperties) {
        mFloats.emplace(std::string(property), value);
    } else {
        DT_LOG_WARNING("Material '{}': too many float properties, '{}' ignored", name, property);
    }
}

float Material::GetFloat(std::string_view property) const {
    auto it = mFloats.find(property);
    return it != mFloats.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
    return property == kMainColor || mFloats.count(property) || mColors.count(property);
}

std::shared_ptr<Material> Material::Shared(Color c) {
    // The copies of a template ask for the same few colours over and over: the colours of the last
    // few hits, by their bits (the same bits make the same key). Map entries are never removed.
    struct Recent {
        uint64_t bits[2];
        const std::shared_ptr<Material>* material;
    };
    static_assert(sizeof(Color) == 2 * sizeof(uint64_t));
    uint64_t bits[2];
    std::memcpy(bits, &c, sizeof(Color));
    static Recent recent[8] = {};
    static unsigned next = 0;
    for (const Recent& r : recent)
        if (r.bits[0] == bits[0] && r.bits[1] == bits[1] && r.material) return *r.material;
    auto byte = [](float v) {
        const float t = std::clamp(v, 0.0f, 1.0f) * 255.0f;
        // lround without the library call: t + 0.5 is exact in double (NaN takes the long way).
        return t >= 0.0f && t <= 255.0f ? uint32_t(double(t) + 0.5) : uint32_t(std::lround(t));
    };
    // Keyed by the packed colour: a mesh renderer's Awake asks once per copy.
    const uint32_t key = byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
    static auto* shared = new std::unordered_map<uint32_t, std::shared_ptr<Material>>();
    if (auto it = shared->find(key); it != shared->end()) {
        recent[next++ % 8] = {{bits[0], bits[1]}, &it->second};
        return it->second;
    }
    auto m = std::make_shared<Material>(fmt::format("Material #{:08X}", key), c);
    if (shared->size() < kMaxShared) shared->emplace(key, m);  // beyond that, each asks gets its own
    return m;
}

}  // namespace engine
