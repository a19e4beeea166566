#include "platform/engine/Templates.h"

#include <set>

#include "platform/engine/ContentLoader.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldInternal.h"

namespace engine {
namespace {
std::set<std::string>& Loading() {
    static std::set<std::string> s;
    return s;
}
}  // namespace

GameObject* Templates::Load(const std::string& name, std::string_view text, const std::string& label) {
    World& w = World::Current();
    if (!Loading().insert(name).second) {
        DT_LOG_ERROR("Content: {}: template '{}' contains itself (not loaded)", label, name);
        return nullptr;
    }
    std::vector<GameObject*> roots = ContentLoader::Build(text, label, w.TemplateStore());
    Loading().erase(name);
    if (roots.empty()) {
        DT_LOG_ERROR("Content: {}: template '{}' has no object", label, name);
        return nullptr;
    }
    if (roots.size() > 1)
        DT_LOG_WARNING("Content: {}: template '{}' has several roots; the first is used", label, name);
    WorldInternal& wi = WorldInternal::Of(w);
    for (size_t i = 1; i < roots.size(); ++i) wi.DestroyNow(roots[i]);
    if (GameObject* old = wi.FindPrototype(name)) wi.DestroyNow(old);
    roots[0]->name = name;
    wi.AddPrototype(name, roots[0]);
    return roots[0];
}

GameObject* Templates::Get(const std::string& name) {
    if (GameObject* p = WorldInternal::Current().FindPrototype(name)) return p;
    std::string text, label;
    if (!Content::Read(ContentKind::Template, name, text, &label)) {
        DT_LOG_ERROR("Template '{}' not found", name);
        return nullptr;
    }
    return Load(name, text, label);
}

bool Templates::Exists(const std::string& name) {
    return WorldInternal::Current().FindPrototype(name) || Content::Has(ContentKind::Template, name);
}

GameObject* Instantiate(const TemplateRef& t, Transform* parent, bool worldPositionStays) {
    GameObject* proto = Templates::Get(t.name);
    return proto ? Instantiate(proto, parent, worldPositionStays) : nullptr;
}

GameObject* Instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    GameObject* proto = Templates::Get(t.name);
    return proto ? Instantiate(proto, position, rotation, parent) : nullptr;
}

}  // namespace engine
