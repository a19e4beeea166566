/*
 * Turns template text into prototypes that Instantiate can copy. Get tries the world's stored
 * prototypes, then the refused names, and reads the content source last; Load is handed its text
 * and goes straight to building. Both end in Build, which can be entered again while it runs when
 * one template holds another. The set of names in progress and the content budget are therefore
 * shared across nested calls, and a refusal deep inside makes the enclosing builds refuse too.
 */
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
// Names whose Build is still running. A return after a successful insert must erase its name
// first, or the next build of that template would be reported as containing itself.
std::set<std::string>& Loading() {
    static std::set<std::string> s;
    return s;
}
}  // namespace

GameObject* Templates::Load(const std::string& name, std::string_view text, const std::string& label) {
    World& w = World::Current();
    WorldInternal& wi = WorldInternal::Of(w);
    // A new text is a new chance.
    wi.ForgiveTemplate(name);
    return Build(name, text, label);
}

GameObject* Templates::Build(const std::string& name, std::string_view text, const std::string& label) {
    World& w = World::Current();
    WorldInternal& wi = WorldInternal::Of(w);
    ContentLoader::BudgetScope scope;
    ContentLoader::Budget& budget = scope.budget();
    // A failed insert means an outer Build owns this entry, so this return leaves it in place.
    if (!Loading().insert(name).second) {
        DT_LOG_ERROR("Content: {}: template '{}' contains itself (not loaded)", ContentLoader::LogText(label),
                     ContentLoader::LogText(name));
        return nullptr;
    }
    // The depth counts the builds around this one: with a limit of 3, depths 0, 1 and 2 pass and a
    // fourth level is refused.
    if (budget.templateDepth >= ContentLoader::kMaxTemplateDepth) {
        Loading().erase(name);
        ++budget.refused;
        if (!budget.depthLogged) {
            budget.depthLogged = true;
            DT_LOG_ERROR("Content: {}: template '{}' is nested more than {} templates deep (refused)",
                         ContentLoader::LogText(label), ContentLoader::LogText(name),
                         ContentLoader::kMaxTemplateDepth);
        }
        return nullptr;
    }
    // Compared after the build: a count that went from 2 to 3 means something inside was refused.
    size_t refusedBefore = budget.refused;
    ++budget.templateDepth;
    std::vector<GameObject*> roots = ContentLoader::Build(text, label, w.TemplateStore());
    --budget.templateDepth;
    Loading().erase(name);
    // A template that lost a part to a bound would be a different template: refused whole.
    if (budget.refused != refusedBefore) {
        for (GameObject* r : roots) wi.DestroyNow(r);
        // Remembering the name lets Get answer null without building again until Load forgives it.
        wi.RefuseTemplate(name);
        DT_LOG_DEBUG("Content: template '{}' refused: a part of it exceeded a content bound",
                     ContentLoader::LogText(name));
        return nullptr;
    }
    if (roots.empty()) {
        DT_LOG_ERROR("Content: {}: template '{}' has no object", ContentLoader::LogText(label),
                     ContentLoader::LogText(name));
        return nullptr;
    }
    if (roots.size() > 1)
        DT_LOG_WARNING("Content: {}: template '{}' has several roots; the first is used",
                       ContentLoader::LogText(label), ContentLoader::LogText(name));
    for (size_t i = 1; i < roots.size(); ++i) wi.DestroyNow(roots[i]);
    // The old prototype goes only once its replacement is built, so a failed Load leaves the
    // earlier one in use.
    if (GameObject* old = wi.FindPrototype(name)) wi.DestroyNow(old);
    roots[0]->name = name;
    wi.AddPrototype(name, roots[0]);
    return roots[0];
}

GameObject* Templates::Get(const std::string& name) {
    WorldInternal& wi = WorldInternal::Current();
    if (GameObject* p = wi.FindPrototype(name)) return p;
    if (wi.IsRefusedTemplate(name)) {
        // Refused before (and logged then); a template holding it is refused as well.
        ContentLoader::BudgetScope scope;
        ++scope.budget().refused;
        return nullptr;
    }
    std::string text, label;
    // A missing text is not remembered as refused, so a later Get looks for it again.
    if (!Content::Read(ContentKind::Template, name, text, &label)) {
        DT_LOG_ERROR("Template '{}' not found", ContentLoader::LogText(name));
        return nullptr;
    }
    return Build(name, text, label);
}

// Builds nothing, so true does not promise that Get will succeed.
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
