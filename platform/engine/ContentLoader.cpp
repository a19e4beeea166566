/*
 * Turns a JSON document into a tree of game objects in a scene. Build checks size and syntax, then
 * BuildJson opens or joins the thread's budget and hands the parsed document to a ContentBuild
 * made for that one document. Its Run creates each object and component recursively, collecting
 * ids and unresolved references along the way, and binds the references only once the whole tree
 * exists. Templates requested during the build can start nested loads on the same thread, which
 * draw on the same budget through tBudget. Most bad input costs only the entry it sits in, while
 * its siblings are still built.
 */
#include "platform/engine/ContentLoader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldInternal.h"
#include "platform/engine/io/JsonText.h"
#include "platform/engine/net/BundleCache.h"

namespace engine {

using nlohmann::json;

namespace {
// Budget of the load running on this thread, null when none is. Being thread-local, it lets a
// nested load find the outer budget without a parameter, and loads on different threads do not
// share counts.
thread_local ContentLoader::Budget* tBudget = nullptr;

// Counts the root and all its descendants; a root with two children, one of which has a child,
// gives 4. It walks with an explicit stack, so a deep tree does not use up call stack. The root
// must not be null.
size_t CountTree(const GameObject* root) {
    size_t n = 0;
    std::vector<const Transform*> open{root->transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        ++n;
        for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
    }
    return n;
}
}  // namespace

// A nested scope finds tBudget set and borrows it, so counts and logged flags carry on from the
// outer load. A borrowed pointer is valid only while the owning scope lives, so scopes must end in
// reverse order of creation.
ContentLoader::BudgetScope::BudgetScope() : mBudget(tBudget), mOwner(tBudget == nullptr) {
    if (mOwner) tBudget = mBudget = new Budget();
}

ContentLoader::BudgetScope::~BudgetScope() {
    if (!mOwner) return;
    tBudget = nullptr;
    delete mBudget;
}

std::string ContentLoader::LogText(std::string_view text) {
    if (text.size() <= kMaxLogText) return std::string(text);
    // Three bytes are reserved for the dots: with a limit of 160, a 200-byte text keeps its last
    // 157 bytes. The end is kept because in a path it names the object itself.
    std::string_view tail = text.substr(text.size() - (kMaxLogText - 3));
    // Start on a character boundary, not inside a UTF-8 sequence.
    while (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80) tail.remove_prefix(1);
    return "..." + std::string(tail);
}

namespace detail {

// State for building one document. Ids live in this object, so two documents may use the same
// numbers without clashing, while the budget is a reference that can be shared with enclosing
// loads and must outlive the build.
class ContentBuild : public ReadContext {
public:
    ContentBuild(std::string label, Scene* scene, ContentLoader::Budget& budget)
        : mLabel(ContentLoader::LogText(label)),
          mScene(scene),
          mWorld(WorldInternal::Current()),
          mBudget(budget) {}

    std::vector<GameObject*> Run(const json& doc) {
        std::vector<GameObject*> roots;
        // The order of these tests matters: the const operator[] of the JSON library requires the
        // key to exist, so contains has to come first.
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            DT_LOG_ERROR("Content: {}: expected an object with an \"objects\" list", mLabel);
            return roots;
        }
        for (const json& entry : doc["objects"])
            if (GameObject* g = BuildObject(entry, nullptr, "", 0)) roots.push_back(g);
        // Runs after the last object is built, so a reference may point forward to an id that
        // appears later in the document.
        Resolve();
        return roots;
    }

    // Called by field readers through ReadContext while the tree is still incomplete. It stores
    // the current mWhere with the request, since by the time Resolve reports a problem that member
    // describes a different field. The bind callback returns whether it accepted the target, and
    // must not defer again, because Resolve is iterating over mPending when it calls it.
    void DeferRef(int64_t id, bool wantGameObject, std::function<bool(Object*)> bind) override {
        mPending.push_back({id, wantGameObject, std::move(bind), mWhere});
    }

private:
    struct Pending {
        int64_t id;
        bool wantGameObject;
        std::function<bool(Object*)> bind;
        std::string where;
    };

    void Skip(const std::string& where, const std::string& why) {
        DT_LOG_ERROR("Content: {}: object '{}': {} (skipped)", mLabel, where, why);
    }

    // Past the object budget: one line per load, the rest is left out quietly.
    GameObject* OverBudget(const std::string& where) {
        // Counted on each refusal, even when nothing is logged, because callers compare this
        // number before and after a step to learn whether something was left out.
        ++mBudget.refused;
        if (!mBudget.objectsLogged) {
            mBudget.objectsLogged = true;
            DT_LOG_ERROR(
                "Content: {}: object '{}': more than {} objects in one load, template copies included "
                "(refused, the rest of the load is left out)",
                mLabel, where, ContentLoader::kMaxObjects);
        }
        return nullptr;
    }

    // Objects and components share one id space, so a component cannot reuse the id of an object
    // in the same document. A missing id is fine: the item just cannot be referenced. On a
    // duplicate, emplace leaves the first holder in place.
    void RegisterId(const json& entry, Object* o, const std::string& where) {
        auto it = entry.find("id");
        if (it == entry.end()) return;
        if (!it->is_number_integer()) {
            DT_LOG_ERROR("Content: {}: {}: id is not an integer (ignored)", mLabel, where);
            return;
        }
        if (!mIds.emplace(it->get<int64_t>(), Ref<Object>(o)).second)
            DT_LOG_ERROR("Content: {}: {}: duplicate id {} (ignored)", mLabel, where, it->get<int64_t>());
    }

    // Checks the shape of an object entry before anything is created, so a broken object is skipped whole.
    bool Check(const json& e, const std::string& where) {
        if (!e.is_object()) return Skip(where, "not an object"), false;
        // An absent key passes; only a present key of the wrong type fails. The later reads of
        // these keys in BuildObject rely on this and convert without testing again. Entries inside
        // components are not examined here, so a malformed component costs only itself.
        auto isStr = [&](const char* k) { return !e.contains(k) || e[k].is_string(); };
        auto isArr = [&](const char* k) { return !e.contains(k) || e[k].is_array(); };
        if (!isStr("name")) return Skip(where, "name is not a string"), false;
        if (!isStr("tag")) return Skip(where, "tag is not a string"), false;
        if (!isStr("template")) return Skip(where, "template is not a name"), false;
        if (!isArr("components")) return Skip(where, "components is not a list"), false;
        if (!isArr("children")) return Skip(where, "children is not a list"), false;
        if (e.contains("active") && !e["active"].is_boolean())
            return Skip(where, "active is not true or false"), false;
        if (e.contains("components") && e["components"].size() > ContentLoader::kMaxComponents)
            return Skip(where, "too many components"), false;
        return true;
    }

    // Builds one entry and, through recursion, its children. Returns null when the entry is
    // refused, in which case its children are not visited either. The parent is null for roots.
    GameObject* BuildObject(const json& e, GameObject* parent, const std::string& parentPath, int depth) {
        std::string name = e.is_object() && e.contains("name") && e["name"].is_string()
                               ? e["name"].get<std::string>()
                               : "GameObject";
        // The name is read defensively because this path is needed for the messages of Check,
        // before the entry's shape is known. Children receive the shortened path as their parent
        // path, so it stays bounded however deep the nesting goes.
        std::string where = ContentLoader::LogText(parentPath.empty() ? name : parentPath + "/" + name);
        if (!Check(e, where)) return nullptr;
        // Roots have depth 0, so with a limit of 64 the deepest accepted level is 63.
        if (depth >= ContentLoader::kMaxDepth) return Skip(where, "nested too deeply"), nullptr;
        if (mBudget.objects >= ContentLoader::kMaxObjects) return OverBudget(where);

        GameObject* go = nullptr;
        if (e.contains("template")) {
            std::string t = e["template"].get<std::string>();
            // Templates::Get may run a nested load on this same budget. If the count has grown
            // when it returns null, the refusal was reported there and a message about a missing
            // template would mislead.
            size_t refusedBefore = mBudget.refused;
            GameObject* proto = Templates::Get(t);
            if (!proto) {
                // A template refused for a bound has said so once already.
                if (mBudget.refused == refusedBefore)
                    Skip(where, "template '" + ContentLoader::LogText(t) + "' is missing");
                return nullptr;
            }
            size_t n = CountTree(proto);
            // The whole copy must fit before it is made: with 99,990 objects used, a template of
            // 11 is refused and one of 10 fits. The subtraction cannot wrap, because each increase
            // of the count is checked against the limit first. It must also follow Templates::Get,
            // which may itself have used part of the budget.
            if (n > ContentLoader::kMaxObjects - mBudget.objects) return OverBudget(where);
            mBudget.objects += n;
            std::unique_ptr<GameObject> copy = mWorld.CopyTree(proto);
            // The raw pointer is taken before ownership moves into the world, since the rest of
            // the method still needs the object.
            go = copy.get();
            // Without a name in the entry, the copy keeps the template's own name instead of the
            // "GameObject" default.
            if (!e.contains("name")) name = go->name;
            mWorld.AddToScene(std::move(copy), parent ? parent->scene() : mScene);
            if (parent) mWorld.Reparent(go, parent);
            go->name = name;
        } else {
            ++mBudget.objects;
            go = mWorld.CreateObjectIn(name, mScene, parent);
        }
        RegisterId(e, go, where);
        if (e.contains("tag")) go->tag = e["tag"].get<std::string>();
        if (e.contains("layer")) {
            const json& l = e["layer"];
            // The range is tested on the 64-bit value before narrowing, so a huge number cannot
            // turn into a valid layer through the cast.
            if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31)
                go->SetLayer(int(l.get<int64_t>()));
            else
                DT_LOG_ERROR("Content: {}: {}: layer must be 0..31 (ignored)", mLabel, where);
        }
        // Raw: the object must not activate before its references are resolved.
        if (e.contains("active")) go->mActiveSelf = e["active"].get<bool>();
        bool fromTemplate = e.contains("template");
        if (e.contains("components"))
            for (const json& c : e["components"]) BuildComponent(go, c, where, fromTemplate);
        for (auto& [key, v] : e.items()) {
            static const char* known[] = {"id",     "name",       "tag",      "layer",
                                          "active", "components", "children", "template"};
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                DT_LOG_WARNING("Content: {}: {}: unknown key '{}' (skipped)", mLabel, where,
                               ContentLoader::LogText(key));
            (void)v;
        }
        // Children come after this object's own components, and a child that returns null does not
        // stop the ones after it. For a template instance they are added beside the children that
        // came with the copy.
        if (e.contains("children"))
            for (const json& child : e["children"]) BuildObject(child, go, where, depth + 1);
        return go;
    }

    // Finds or creates the component for one entry, then applies its id, enabled flag and fields.
    // An unusable type skips the entry; a bad field is logged and the remaining fields are still
    // read.
    void BuildComponent(GameObject* go, const json& c, const std::string& objWhere, bool fromTemplate) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            DT_LOG_ERROR("Content: {}: {}: a component without a type (skipped)", mLabel, objWhere);
            return;
        }
        std::string typeName = c["type"].get<std::string>();
        std::string where = objWhere + ":" + ContentLoader::LogText(typeName);
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            DT_LOG_ERROR("Content: {}: {}: unknown component type '{}' (skipped)", mLabel, objWhere,
                         ContentLoader::LogText(typeName));
            return;
        }
        if (!type->CanCreate()) {
            DT_LOG_ERROR("Content: {}: {}: component type '{}' cannot be created (skipped)", mLabel, objWhere,
                         typeName);
            return;
        }
        // A template instance's components are overridden in place; a transform kind is swapped in.
        Component* comp = nullptr;
        if (type->IsTransform()) {
            comp = go->AddComponent(*type);
        } else {
            // An existing component of exactly this type is claimed once, which the insert into
            // mOverridden records. If the template has one Door, the first Door entry edits it and
            // a second one adds another. The type is compared first, so components of other types
            // are not marked as claimed.
            if (fromTemplate)
                for (auto& existing : go->components())
                    if (&existing->GetType() == type && mOverridden.insert(existing.get()).second) {
                        comp = existing.get();
                        break;
                    }
            if (!comp) comp = go->AddComponent(*type);
        }
        if (!comp) return;
        RegisterId(c, comp, where);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                comp->SetEnabled(c["enabled"].get<bool>());
            else
                DT_LOG_ERROR("Content: {}: {}: enabled is not true or false (ignored)", mLabel, where);
        }
        auto readField = [&](const std::string& key, const json& value) {
            const FieldInfo* f = type->FindField(key);
            if (!f) {
                DT_LOG_WARNING("Content: {}: {}: unknown field '{}' (skipped)", mLabel, where,
                               ContentLoader::LogText(key));
                return;
            }
            // Set before the read, because a reader that meets a reference calls DeferRef, which
            // copies this path for later messages.
            mWhere = where + "." + ContentLoader::LogText(key);
            std::string err;
            depth = 0;
            if (!f->ops->read(value, f->address(comp), *this, err))
                DT_LOG_ERROR("Content: {}: {}.{}: {} (default kept)", mLabel, where,
                             ContentLoader::LogText(key), ContentLoader::LogText(err));
        };
        for (auto& [key, value] : c.items()) {
            // These keys are handled above and are not treated as fields at this level. Inside
            // "fields" no name is reserved, so a component field that is itself called "enabled"
            // can be set there.
            if (key == "type" || key == "id" || key == "enabled") continue;
            if (key == "fields") {
                if (!value.is_object()) {
                    DT_LOG_ERROR("Content: {}: {}: fields is not an object (skipped)", mLabel, where);
                    continue;
                }
                for (auto& [k, v] : value.items()) readField(k, v);
                continue;
            }
            readField(key, value);
        }
    }

    // Binds the deferred references in the order they were met. A failure is logged and leaves
    // only that reference unbound.
    void Resolve() {
        for (auto& p : mPending) {
            auto it = mIds.find(p.id);
            // An id that was not registered and a Ref that yields null are both treated as
            // dangling.
            Object* target = it == mIds.end() ? nullptr : it->second.Get();
            if (!target) {
                DT_LOG_ERROR("Content: {}: {}: dangling reference {} (left empty)", mLabel, p.where, p.id);
                continue;
            }
            // A field that wants a game object may be given a component's id; the component's
            // owner is then used.
            if (p.wantGameObject)
                if (auto* c = dynamic_cast<Component*>(target)) target = c->gameObject();
            // The target itself is tried first. If the id names an object but the field wants a
            // component, this bind returns false and the object's components are tried in order
            // until one accepts.
            if (p.bind(target)) continue;
            // A component reference by object id takes the first component of the type there.
            bool bound = false;
            if (auto* g = dynamic_cast<GameObject*>(target))
                for (auto& c : g->components())
                    if ((bound = p.bind(c.get()))) break;
            if (!bound)
                DT_LOG_ERROR("Content: {}: {}: reference {} has the wrong type (left empty)", mLabel, p.where,
                             p.id);
        }
    }

    std::string mLabel;
    Scene* mScene;
    WorldInternal& mWorld;
    std::unordered_map<int64_t, Ref<Object>> mIds;
    std::vector<Pending> mPending;
    std::unordered_set<const Component*> mOverridden;
    ContentLoader::Budget& mBudget;
    std::string mWhere;
};

}  // namespace detail

// Oversized text is rejected before parsing, so its cost is bounded. Both failures return an empty
// list, which is also the result for a valid document without usable objects. When the label
// belongs to a cached bundle, that copy is set aside as well.
std::vector<GameObject*> ContentLoader::Build(std::string_view text, const std::string& label, Scene* scene) {
    if (text.size() > Content::kMaxFileBytes) {
        DT_LOG_ERROR("Content: {}: larger than {} bytes (not loaded)", LogText(label),
                     Content::kMaxFileBytes);
        if (auto origin = BundleCache::OriginOf(label); !origin.empty())
            BundleCache::SetAside(origin, "content in it is unreadable");
        return {};
    }
    json doc = ParseJson(text);
    if (doc.is_discarded()) {
        DT_LOG_ERROR("Content: {}: not valid JSON (not loaded)", LogText(label));
        if (auto origin = BundleCache::OriginOf(label); !origin.empty())
            BundleCache::SetAside(origin, "content in it is unreadable");
        return {};
    }
    return BuildJson(doc, label, scene);
}

std::vector<GameObject*> ContentLoader::BuildJson(const json& doc, const std::string& label, Scene* scene) {
    // Must be declared before the loader, which holds a reference to the budget; locals are
    // destroyed in reverse order, so the budget outlives it.
    BudgetScope scope;
    Budget& budget = scope.budget();
    // The count may already be above zero when an outer load is running. Comparing with the
    // starting value judges this document alone, plus the loads nested in it: going from 2 to 2 is
    // a complete use, 2 to 3 is not.
    size_t refusedBefore = budget.refused;
    // Content from a cached bundle is watched: a load that never ends (a crash) or loses a part to
    // a bound sets the cached copy aside for the next start.
    std::string origin = BundleCache::OriginOf(label);
    if (!origin.empty()) BundleCache::BeginUse(origin);
    detail::ContentBuild loader(label, scene, budget);
    std::vector<GameObject*> roots = loader.Run(doc);
    if (!origin.empty()) BundleCache::EndUse(origin, budget.refused == refusedBefore);
    return roots;
}

}  // namespace engine
