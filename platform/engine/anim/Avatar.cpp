/*
 * Reads bone name maps from JSON and shares them by name through one cache for the whole process.
 * Loading parses text with FromJson on behalf of the cache, while Add puts in an avatar made
 * elsewhere.
 */
#include "platform/engine/anim/Avatar.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/anim/AnimAssets.h"

namespace engine {

std::shared_ptr<const Avatar> Avatar::FromJson(const nlohmann::json& j, std::string_view label) {
    if (!j.is_object()) {
        DT_LOG_ERROR("Avatar {}: not an object", label);
        return nullptr;
    }
    auto a = std::make_shared<Avatar>();
    a->name = j.value("name", std::string(label));
    if (j.contains("bones")) {
        if (!j["bones"].is_object()) DT_LOG_WARNING("Avatar {}: \"bones\" is not an object", label);
        for (auto& [from, to] : j["bones"].items()) {
            // A bad entry costs only itself; the other bones are kept.
            if (to.is_string())
                a->bones[from] = to.get<std::string>();
            else
                DT_LOG_WARNING("Avatar {}: bone {} does not name a bone, skipped", label, from);
        }
    }
    return a;
}

// An unmapped bone gives back the argument's own view, a mapped one a view into bones, so the
// result must not outlive either.
std::string_view Avatar::ModelBone(std::string_view clipBone) const {
    auto it = bones.find(clipBone);
    return it == bones.end() ? clipBone : std::string_view(it->second);
}

namespace {
anim::AssetCache<Avatar>& Cache() {
    // Made on first use, so it does not depend on the order of static initialization.
    static anim::AssetCache<Avatar> c("Avatar", "avatars", AvatarLibrary::kMaxFileBytes);
    return c;
}
}  // namespace

std::shared_ptr<const Avatar> AvatarLibrary::Load(std::string_view name) {
    return Cache().Load(name, [](const std::string& text, const std::string& label) {
        return anim::FromJsonText<Avatar>("Avatar", text, label);
    });
}

void AvatarLibrary::Add(const std::string& name, std::shared_ptr<const Avatar> avatar) {
    Cache().Add(name, std::move(avatar));
}

void AvatarLibrary::Clear() {
    Cache().Clear();
}

}  // namespace engine
