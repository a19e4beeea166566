// Avatar: how a model names the bones that clips animate. With an avatar, a clip's bone curve
// binds by the last name of its path, looked up among the animator's descendants (after mapping
// through "bones"), so one graph drives every model that shares the bone chain. Without one, a bone
// curve binds by its path below the animator's object.
//   content/avatars/<name>.json: {"name": "HeroFemale", "bones": {"Hips": "F_Hips", "Head": "F_Head"}}
// Bones not in the map keep their own name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Avatar {
public:
    static std::shared_ptr<const Avatar> FromJson(const nlohmann::json& j, std::string_view label);

    std::string name;
    std::map<std::string, std::string, std::less<>> bones;  // clip bone name -> model bone name

    std::string_view ModelBone(std::string_view clipBone) const;
};

class AvatarLibrary {
public:
    static std::shared_ptr<const Avatar> Load(std::string_view name);
    static void Add(const std::string& name, std::shared_ptr<const Avatar> avatar);
    static void Clear();
    static constexpr size_t kMaxFileBytes = 1024u * 1024u;
};

}  // namespace engine
