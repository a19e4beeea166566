#include "platform/engine/GameObject.h"

#include <climits>
#include <cstring>
#include <functional>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldInternal.h"

namespace engine {

// Two cache lines: a copied hierarchy touches every object's block.
static_assert(sizeof(GameObject) <= 128);
// Two lines, the second the one a world-pose check reads (pooled blocks of 128 start on a line).
static_assert(sizeof(Transform) == 128);

GameObject::GameObject(std::string n) {
    name = std::move(n);
    WorldInternal::Current().AttachComponent(this, std::make_unique<Transform>());
    mTransform = static_cast<Transform*>(mComponents[0].get());
}

void GameObject::LinkParent(GameObject* parent) {
    mParent = parent;
    mTransform->mParentTransform = parent ? parent->mTransform : nullptr;
}

GameObject::~GameObject() {
    // Children first, then components in reverse order; hooks have already run.
    mChildren.clear();
    while (!mComponents.empty()) mComponents.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    WorldInternal& w = WorldInternal::Current();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    w.AddToScene(std::move(go), World::Current().ActiveScene());
    if (parent) {
        w.Reparent(raw, parent->gameObject());
    }
    w.RefreshActive(raw);
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        DT_LOG_ERROR("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    mLayer = layer;
}

void GameObject::SetActive(bool value) {
    if (mActiveSelf == value) return;
    mActiveSelf = value;
    WorldInternal::Current().RefreshActive(this);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    WorldInternal& w = WorldInternal::Current();
    if (type.IsTransform()) {
        if (mTransform->GetType().IsA(type)) return mTransform;
        std::unique_ptr<Component> made = type.Create();
        auto* t = dynamic_cast<Transform*>(made.get());
        if (!t) {
            DT_LOG_ERROR("Cannot add transform kind '{}' to '{}'", type.Name(), name);
            return nullptr;
        }
        // The new transform takes the old one's place, pose and identity.
        Transform* old = mTransform;
        t->CopyPoseFrom(*old);
        t->TakeIdentityFrom(*old);
        t->mGameObject = this;
        t->mHooks = type.HookMask();
        w.ForgetComponent(old);
        std::unique_ptr<Component> oldOwned = std::move(mComponents[0]);
        mComponents[0] = std::move(made);
        mTransform = t;
        LinkParent(mParent);
        for (auto& child : mChildren) child->LinkParent(this);
        oldOwned.reset();
        if (mActiveInHierarchy) {
            std::vector<Component*> batch{t};
            w.RunAwakeEnableBatch(batch);
        }
        return t;
    }
    std::unique_ptr<Component> c = type.Create();
    if (!c) {
        DT_LOG_ERROR("Cannot add component '{}' to '{}': the type cannot be created", type.Name(), name);
        return nullptr;
    }
    Component* raw = c.get();
    w.AttachComponent(this, std::move(c));
    if (mActiveInHierarchy) {
        std::vector<Component*> batch{raw};
        w.RunAwakeEnableBatch(batch);
    }
    return raw;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return nullptr;
    for (auto& c : mComponents)
        if (c->GetType().IsA(*type)) return c.get();
    return nullptr;
}

void GameObject::CollectComponents(bool includeInactive, bool self, std::vector<Component*>& out) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    if (self)
        for (auto& c : mComponents) out.push_back(c.get());
    for (auto& ch : mChildren) ch->CollectComponents(includeInactive, true, out);
}

int GameObject::SendMessageHere(std::string_view method, const MessageArg& arg) {
    if (!mActiveInHierarchy) return 0;
    // The receivers are taken before any runs (a receiver may add or remove components); an
    // object has a few, so they sit on the stack and a message allocates nothing.
    // Each keeps the message found for it, good while no message is added to a type.
    struct Receiver {
        Ref<Component> component;
        const MessageInfo* message = nullptr;
    };
    constexpr size_t kOnStack = 8;
    Receiver onStack[kOnStack];
    std::vector<Receiver> more;
    size_t count = 0;
    for (auto& c : mComponents) {
        const MessageInfo* m = c->GetType().FindMessage(method);
        if (!m) continue;
        if (count < kOnStack)
            onStack[count] = {c.get(), m};
        else
            more.push_back({c.get(), m});
        ++count;
    }
    const uint64_t adds = ComponentType::MessageAdds();
    int n = 0;
    for (size_t i = 0; i < count; ++i) {
        const Receiver& r = i < kOnStack ? onStack[i] : more[i - kOnStack];
        if (Component* c = r.component.Get()) {
            const bool called = adds == ComponentType::MessageAdds() ? c->CallMessage(*r.message, method, arg)
                                                                     : c->CallMessage(method, arg);
            n += called ? 1 : 0;
        }
    }
    return n;
}

void GameObject::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    if (SendMessageHere(method, arg) == 0 && options == SendMessageOptions::RequireReceiver)
        DT_LOG_ERROR("SendMessage {} has no receiver!", method);
}

void GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg,
                                  SendMessageOptions options) {
    std::vector<Ref<GameObject>> all;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        all.emplace_back(g);
        for (auto& c : g->mChildren) walk(c.get());
    };
    walk(this);
    int n = 0;
    for (auto& r : all)
        if (GameObject* g = r.Get()) n += g->SendMessageHere(method, arg);
    if (n == 0 && options == SendMessageOptions::RequireReceiver)
        DT_LOG_ERROR("BroadcastMessage {} has no receiver!", method);
}

void GameObject::SendMessageUpwards(std::string_view method, const MessageArg& arg,
                                    SendMessageOptions options) {
    std::vector<Ref<GameObject>> all;
    for (GameObject* g = this; g; g = g->mParent) all.emplace_back(g);
    int n = 0;
    for (auto& r : all)
        if (GameObject* g = r.Get()) n += g->SendMessageHere(method, arg);
    if (n == 0 && options == SendMessageOptions::RequireReceiver)
        DT_LOG_ERROR("SendMessageUpwards {} has no receiver!", method);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    bool path = nameOrPath.find('/') != std::string_view::npos;
    bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    GameObject* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (!g->mActiveInHierarchy) return true;
        if (!path) {
            if (g->name == nameOrPath) {
                found = g;
                return false;
            }
            return true;
        }
        // A path starts at an object (a root when it begins with '/').
        if (rooted && g->mParent) return true;
        size_t slash = nameOrPath.find('/');
        if (g->name != nameOrPath.substr(0, slash)) return true;
        Transform* t = g->transform()->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->mActiveInHierarchy) {
            found = t->gameObject();
            return false;
        }
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (g->mActiveInHierarchy && g->tag == tag) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (g->mActiveInHierarchy && g->tag == tag) out.push_back(g);
        return true;
    });
    return out;
}

void Destroy(Object* object, float delay) {
    WorldInternal::Current().RequestDestroy(object, delay);
}
void DestroyImmediate(Object* object) {
    WorldInternal::Current().DestroyNow(object);
}

void DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    if (go->parentObject()) {
        DT_LOG_WARNING(
            "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    World& w = World::Current();
    if (go->scene() == w.PersistentScene()) return;
    WorldInternal& wi = WorldInternal::Of(w);
    std::unique_ptr<GameObject> owned = wi.DetachFromParent(go);
    wi.AddToScene(std::move(owned), w.PersistentScene());
}

// ---- Instantiate ------------------------------------------------------------------------------------

GameObject::GameObject(WorldInternal& world, const std::string& baseName, std::string_view suffix,
                       const ComponentType& transformType, uint8_t transformHooks, size_t components,
                       size_t children)
    : name(baseName),
      mComponents(ComponentList::WithCapacity(components ? components : 1)),
      mChildren(ObjectList::WithCapacity(children)) {
    if (!suffix.empty()) name.append(suffix);
    if (&transformType != &Transform::StaticType()) {
        std::unique_ptr<Component> t = transformType.Create();
        if (auto* tt = dynamic_cast<Transform*>(t.get())) {
            // A replacing transform kind, as AddComponent makes one: no creation number.
            tt->mGameObject = this;
            tt->mHooks = transformHooks;
            mTransform = tt;
            mComponents.push_back(std::move(t));
            return;
        }
        transformHooks = Transform::StaticType().HookMask();
    }
    // Every member has its initialiser: no need to clear the block first, as Transform() would.
    mTransform = new Transform;
    world.AttachCopiedPart(this, std::unique_ptr<Component>(mTransform), transformHooks);
}

namespace detail {
// A type's fields as Instantiate copies them, bases first: plain values as runs of bytes (fields
// side by side share one run), the others through their operations.
struct CopyPlan {
    struct Step {
        uint32_t offset;
        uint32_t size;        // bytes, when ops is null
        const ValueOps* ops;  // a value that is not plain bytes
    };
    std::vector<Step> steps;
};
}  // namespace detail

namespace {
using detail::CopyPlan;

void AddSteps(const ComponentType& type, const Component* sample, CopyPlan& plan) {
    if (const ComponentType* base = type.Base()) AddSteps(*base, sample, plan);
    auto* from0 = reinterpret_cast<const char*>(sample);
    for (const FieldInfo& f : type.fields) {
        if (f.offset == FieldInfo::kUnknownOffset)
            f.offset = static_cast<char*>(f.address(const_cast<Component*>(sample))) - from0;
        const auto offset = uint32_t(f.offset);
        const size_t size = f.ops->podSize;
        if (!size) {
            plan.steps.push_back({offset, 0, f.ops});
        } else if (!plan.steps.empty() && !plan.steps.back().ops &&
                   plan.steps.back().offset + plan.steps.back().size == offset) {
            plan.steps.back().size += uint32_t(size);
        } else {
            plan.steps.push_back({offset, uint32_t(size), nullptr});
        }
    }
}

// The type's plan, made from its first copied component (field offsets are the same in all).
const CopyPlan* PlanOf(const ComponentType& type, const Component* sample) {
    if (!type.copyPlan) {
        auto* plan = new CopyPlan();  // lives with the type, for the program
        AddSteps(type, sample, *plan);
        type.copyPlan = plan;
    }
    return type.copyPlan->steps.empty() ? nullptr : type.copyPlan;
}

// Runs are a few words (a pose, a colour, some flags): two or four overlapping moves of the widest
// size that fits, as memcpy does for short lengths, without the call.
template <size_t N>
inline void Move(char* to, const char* from) {
    char bytes[N];
    std::memcpy(bytes, from, N);
    std::memcpy(to, bytes, N);
}
inline void CopyBytes(char* to, const char* from, uint32_t size) {
    if (size >= 16) {
        if (size > 64) {
            std::memcpy(to, from, size);
        } else if (size > 32) {
            Move<16>(to, from);
            Move<16>(to + 16, from + 16);
            Move<16>(to + size - 32, from + size - 32);
            Move<16>(to + size - 16, from + size - 16);
        } else {
            Move<16>(to, from);
            Move<16>(to + size - 16, from + size - 16);
        }
    } else if (size >= 8) {
        Move<8>(to, from);
        Move<8>(to + size - 8, from + size - 8);
    } else if (size >= 4) {
        Move<4>(to, from);
        Move<4>(to + size - 4, from + size - 4);
    } else {
        for (uint32_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

void CopyFields(const CopyPlan& plan, const Component* src, Component* dst, const CopyContext& ctx) {
    auto* from = reinterpret_cast<const char*>(src);
    auto* to = reinterpret_cast<char*>(dst);
    for (const CopyPlan::Step& s : plan.steps) {
        if (s.ops)
            s.ops->copy(from + s.offset, to + s.offset, ctx);
        else
            CopyBytes(to + s.offset, from + s.offset, s.size);
    }
}
}  // namespace

// The copy being made: each source object is marked with its index here, its copy beside it.
class WorldInternal::TreeCopy final : public CopyContext {
public:
    Object* Map(Object* original) const override {
        const uint32_t i = original->mCopyIndex;
        return i < count && pairs[i].source == original ? pairs[i].copy : original;
    }
    __attribute__((always_inline)) void Add(const Object* source, Object* copy, const CopyPlan* plan) {
        const_cast<Object*>(source)->mCopyIndex = count++;
        pairs.push_back({source, copy, plan});
    }
    void Clear() {
        pairs.clear();
        count = 0;
    }
    struct Pair {
        const Object* source;
        Object* copy;
        const CopyPlan* plan;  // null: no fields to copy (and for game objects)
    };
    std::vector<Pair> pairs;
    uint32_t count = 0;                        // pairs.size(), kept beside it
    Scene* scene = nullptr;                    // set on every copied object
    std::vector<Component*>* batch = nullptr;  // activation while copying (CopyTree)
    // The batch is listed in creation order; it is in hook order too while the listed parts'
    // execution orders never go down.
    int lastOrder = INT_MIN;
    uint64_t lastSeq = 0;
    bool inHookOrder = true;
};

GameObject* WorldInternal::CloneTree(const GameObject* src, TreeCopy& copy, std::string_view nameSuffix,
                                     bool parentActive) {
    const Transform* srcTransform = src->mTransform;
    const ComponentType& transformType = srcTransform->GetType();
    auto* go = new GameObject(*this, src->name, nameSuffix, transformType, srcTransform->mHooks,
                              src->mComponents.size(), src->mChildren.size());
    std::unique_ptr<GameObject> owned(go);
    go->tag = src->tag;
    go->mLayer = src->mLayer;
    go->mActiveSelf = src->mActiveSelf;
    go->mScene = copy.scene;
    // Marked active as CollectActivated would mark it, each part as it is made.
    const bool active = parentActive && go->mActiveSelf;
    go->mActiveInHierarchy = active;
    copy.Add(src, go, nullptr);
    for (auto& c : src->mComponents) {
        const Component* from = c.get();
        Component* made;
        const ComponentType* type;
        if (from == srcTransform) {
            made = go->mTransform;
            // A kind that could not be made leaves a plain transform: only its own fields.
            type = &transformType == &Transform::StaticType() ? &transformType : &made->GetType();
        } else {
            type = &from->GetType();
            std::unique_ptr<Component> one = type->Create();
            if (!one) {
                DT_LOG_ERROR("Instantiate: component '{}' on '{}' cannot be created; skipped", type->Name(),
                             src->name);
                continue;
            }
            made = one.get();
            made->mEnabled = from->mEnabled;
            AttachCopiedPart(go, std::move(one), from->mHooks);
        }
        copy.Add(from, made, PlanOf(*type, from));
        if (active) {
            if (made->mHooks & (ComponentType::kAwakeOrEnable | ComponentType::kStartOrUpdate)) {
                const int order = type->ExecutionOrder();
                const uint64_t seq = made->mSequence;  // 0 for a replacing transform kind
                if (order < copy.lastOrder || (order == copy.lastOrder && seq < copy.lastSeq))
                    copy.inHookOrder = false;
                copy.lastOrder = order;
                copy.lastSeq = seq;
            }
            ActivatePart(made, *copy.batch);
        }
    }
    owned.release();
    for (auto& ch : src->mChildren) {
        GameObject* child = CloneTree(ch.get(), copy, {}, active);
        child->LinkParent(go);
        go->mChildren.emplace_back(child);
    }
    return go;
}

std::unique_ptr<GameObject> WorldInternal::CopyTree(const GameObject* original, std::string_view rootSuffix,
                                                    Scene* scene, std::vector<Component*>* activated,
                                                    bool* inHookOrder) {
    // The copy's objects and parts side by side in memory, in creation order (ObjectPool.h).
    pool::CopyScope layout;
    // No hook runs inside a copy, so one list serves every copy.
    static auto* spare = new TreeCopy();
    TreeCopy& copy = *spare;
    copy.Clear();
    copy.scene = scene;
    copy.batch = activated;
    copy.lastOrder = INT_MIN;
    copy.lastSeq = 0;
    copy.inHookOrder = true;
    ++mTreeEdits;
    std::unique_ptr<GameObject> root(CloneTree(original, copy, rootSuffix, activated != nullptr));
    // Field values are in place before any hook runs; references into the copy are remapped.
    for (const TreeCopy::Pair& p : copy.pairs)
        if (p.plan)
            CopyFields(*p.plan, static_cast<const Component*>(p.source), static_cast<Component*>(p.copy),
                       copy);
    if (inHookOrder) *inHookOrder = copy.inHookOrder;
    return root;
}

GameObject* WorldInternal::InstantiateTree(const GameObject* original, Transform* parent,
                                           const glm::vec3* position, const glm::quat* rotation,
                                           bool worldPositionStays) {
    if (!original) {
        DT_LOG_ERROR("The Object you want to instantiate is null.");
        return nullptr;
    }
    Scene* scene = parent ? parent->gameObject()->scene() : mActive;
    // Placed under an active parent (or at the roots of a live scene), the copy is activated while it
    // is made: no hook runs before the batch below, so nothing can tell the difference.
    const bool activate =
        original->mActiveSelf && (parent ? parent->gameObject()->mActiveInHierarchy : scene->IsLive());
    Scratch<Component*> batch(mSpareLists);
    bool inHookOrder = false;
    std::unique_ptr<GameObject> owned =
        CopyTree(original, "(Clone)", scene, activate ? &batch.items : nullptr, &inHookOrder);
    GameObject* root = owned.get();
    Transform* ot = original->transform();
    Transform* t = root->transform();
    AddRootToScene(std::move(owned), scene);
    if (parent) Reparent(root, parent->gameObject());
    if (position) {
        t->SetPosition(*position);
        t->SetRotation(rotation ? *rotation : glm::quat(1, 0, 0, 0));
    } else if (!parent || worldPositionStays) {
        t->SetPosition(ot->position());
        t->SetRotation(ot->rotation());
    }
    if (activate)
        RunAwakeEnable(batch.items, inHookOrder);
    else
        RefreshActive(root);
    return root;
}

GameObject* Instantiate(const GameObject* original) {
    return WorldInternal::Current().InstantiateTree(original, nullptr, nullptr, nullptr, true);
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return WorldInternal::Current().InstantiateTree(original, parent, nullptr, nullptr, worldPositionStays);
}
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return WorldInternal::Current().InstantiateTree(original, parent, &position, &rotation, true);
}

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* copyRoot) {
    const auto& src = original->gameObject()->components();
    const auto& dst = copyRoot->components();
    for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
        if (src[i].get() == original) return dst[i].get();
    return nullptr;
}
}  // namespace detail

}  // namespace engine
