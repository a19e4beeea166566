// Templates: object templates by name, loaded on first use from content/templates/<name>.json
// (or a bundle's source). Each is kept as an inactive prototype that Instantiate copies.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ComponentType.h"
#include "platform/engine/Maths.h"

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    // The prototype; null (logged) when the template is missing or broken. Never activate it.
    static GameObject* Get(const std::string& name);
    // Builds a template from text (a bundle's asset), replacing one of the same name.
    static GameObject* Load(const std::string& name, std::string_view text, const std::string& label);
    static bool Exists(const std::string& name);

private:
    static GameObject* Build(const std::string& name, std::string_view text, const std::string& label);
};

// Instantiates a template: a copy of its prototype, Awake/OnEnable inside the call.
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
