#include "platform/engine/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/Time.h"
#include "platform/engine/WorldInternal.h"
#include "platform/engine/input/Input.h"

namespace engine {

namespace {

World* gCurrent = nullptr;
std::unique_ptr<World> gDefault;

template <class F>
void Guard(const Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        DT_LOG_ERROR("{}.{} error: {}", c->GetType().Name(), hook, e.what());
    } catch (...) {
        DT_LOG_ERROR("{}.{} error: unknown exception", c->GetType().Name(), hook);
    }
}

struct HookEntry {
    Phase phase;
    std::string name;
    int order;
    uint64_t seq;
    std::function<void()> fn;
};
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> h;
    return h;
}
uint64_t gHookSeq = 0;

void RunHooks(Phase phase) {
    std::vector<std::function<void()>> run;
    for (auto& h : Hooks())
        if (h.phase == phase) run.push_back(h.fn);
    for (auto& fn : run) {
        try {
            fn();
        } catch (const std::exception& e) {
            DT_LOG_ERROR("Frame hook error: {}", e.what());
        } catch (...) {
            DT_LOG_ERROR("Frame hook error: unknown exception");
        }
    }
}

}  // namespace

namespace {
// Hook order: execution order, then creation. Keys are read once per item (the type is a virtual
// call). A batch already in order is left as it is; one in creation order, the usual case for a
// copied tree, is grouped by its few execution orders in linear time.
void SortForHooks(std::vector<Component*>& items) {
    struct Key {
        int order;
        uint64_t seq;
        Component* c;
        bool operator<(const Key& o) const { return order != o.order ? order < o.order : seq < o.seq; }
    };
    if (items.size() < 2) return;
    static auto* spare = new std::vector<Key>();  // no hook runs inside: one list serves every call
    std::vector<Key>& keys = *spare;
    keys.clear();
    bool sorted = true, bySeq = true;
    for (Component* c : items) {
        keys.push_back({c->GetType().ExecutionOrder(), ComponentAccess::seq(c), c});
        if (keys.size() > 1) {
            const Key& a = keys[keys.size() - 2];
            const Key& b = keys.back();
            if (b < a) sorted = false;
            if (b.seq < a.seq) bySeq = false;
        }
    }
    if (sorted) return;
    constexpr size_t kFewOrders = 8;
    int orders[kFewOrders];
    size_t distinct = 0;
    if (bySeq) {
        for (const Key& k : keys) {
            size_t i = 0;
            while (i < distinct && orders[i] < k.order) ++i;
            if (i < distinct && orders[i] == k.order) continue;
            if (distinct == kFewOrders) {
                distinct = 0;
                break;
            }
            for (size_t j = distinct++; j > i; --j) orders[j] = orders[j - 1];  // kept ascending
            orders[i] = k.order;
        }
    }
    if (distinct) {
        size_t out = 0;
        for (size_t o = 0; o < distinct; ++o)
            for (const Key& k : keys)
                if (k.order == orders[o]) items[out++] = k.c;
        return;
    }
    std::sort(keys.begin(), keys.end());  // creation numbers are unique: no ties to keep
    for (size_t i = 0; i < keys.size(); ++i) items[i] = keys[i].c;
}

// Depth-first over a hierarchy, self first.
template <class F>
void Walk(GameObject* g, const F& visit) {
    visit(g);
    for (auto& ch : g->childObjects()) Walk(ch.get(), visit);
}
}  // namespace

// ---- update lists ---------------------------------------------------------------------------------

void WorldInternal::AddTo(UpdateList& l, Component* c, int Component::*slot) {
    if (c->*slot >= 0) return;
    c->*slot = int(l.items.size());
    l.items.push_back(c);
    l.unsorted = true;
}

void WorldInternal::RemoveFrom(UpdateList& l, Component* c, int Component::*slot) {
    if (c->*slot < 0) return;
    l.items[c->*slot] = nullptr;
    ++l.holes;
    c->*slot = -1;
}

namespace {
// A list in order with a few added at its end (objects enabled since the last frame, such as
// pooled bullets): each newcomer's place found by a binary search, not the whole list sorted again.
bool MergeAdded(std::vector<Component*>& items, size_t inOrder) {
    const size_t added = items.size() - inOrder;
    if (added > 16 || added * 8 > inOrder) return false;
    auto before = [](Component* a, Component* b) {
        const int oa = a->GetType().ExecutionOrder(), ob = b->GetType().ExecutionOrder();
        return oa != ob ? oa < ob : ComponentAccess::seq(a) < ComponentAccess::seq(b);
    };
    std::sort(items.begin() + std::ptrdiff_t(inOrder), items.end(), before);
    static auto* merged = new std::vector<Component*>();  // no hook runs inside
    merged->clear();
    auto from = items.begin();
    const auto sortedEnd = items.begin() + std::ptrdiff_t(inOrder);
    for (auto it = sortedEnd; it != items.end(); ++it) {
        auto at = std::upper_bound(from, sortedEnd, *it, before);
        merged->insert(merged->end(), from, at);
        merged->push_back(*it);
        from = at;
    }
    merged->insert(merged->end(), from, sortedEnd);
    std::copy(merged->begin(), merged->end(), items.begin());
    return true;
}
}  // namespace

void WorldInternal::Tidy(UpdateList& l, int Component::*slot) {
    if (!l.holes && !l.unsorted) return;
    // Holes out, order kept; the items of the last tidy stay in order.
    size_t out = 0, inOrder = 0;
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (!l.items[i]) continue;
        if (i < l.inOrder) ++inOrder;
        l.items[out++] = l.items[i];
    }
    l.items.resize(out);
    if (l.unsorted && !MergeAdded(l.items, inOrder)) SortForHooks(l.items);
    for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->*slot = int(i);
    l.holes = 0;
    l.unsorted = false;
    l.inOrder = l.items.size();
}

template <class F>
void WorldInternal::Run(UpdateList& l, int Component::*slot, const char* hook, F call) {
    Tidy(l, slot);
    size_t n = l.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l.items[i];
        if (c && c->*slot >= 0 && c->mStartCalled) Guard(c, hook, [&] { call(c); });
    }
}

void WorldInternal::LeaveListedUpdateLists(Component* c) {
    RemoveFrom(mUpdate, c, &Component::mUpdateSlot);
    RemoveFrom(mLate, c, &Component::mLateSlot);
    RemoveFrom(mFixed, c, &Component::mFixedSlot);
}

// ---- world lifetime ------------------------------------------------------------------------------

World::World() : mInternal(std::make_unique<WorldInternal>(*this)) {
    mInternal->mPrevious = gCurrent;
    gCurrent = this;
    Time::Reset();
    // Every frame starts with input (service pump order 0); a new run holds no keys or touches.
    Input::Reset();
    Input::Install();
    mInternal->CreateScene("Untitled", -1);
}

World::~World() {
    mInternal->TearDown();
    mServices.clear();
    if (gCurrent == this) gCurrent = mInternal->mPrevious;
}

WorldInternal::WorldInternal(World& world) : mWorld(world) {
    mPersistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    mTemplates = std::make_unique<Scene>("Templates", -1, false);
    mTemplates->mLoaded = false;
}

WorldInternal::~WorldInternal() = default;

void WorldInternal::TearDown() {
    mTearingDown = true;
    // Every object goes, with its hooks, so singletons clear themselves.
    for (auto& s : mScenes) DestroySceneObjects(s.get());
    DestroySceneObjects(mPersistent.get());
    DestroySceneObjects(mTemplates.get());
    mScheduler.DestroyAll();
    mScenes.clear();
}

World& World::Current() {
    if (!gCurrent) {
        gDefault = std::make_unique<World>();
    }
    return *gCurrent;
}

bool World::HasCurrent() {
    return gCurrent != nullptr;
}

void World::AddPhaseHook(Phase phase, std::string name, std::function<void()> fn, int order) {
    RemovePhaseHook(name);
    auto& h = Hooks();
    h.push_back({phase, std::move(name), order, ++gHookSeq, std::move(fn)});
    std::stable_sort(h.begin(), h.end(), [](const HookEntry& a, const HookEntry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
}

void World::RemovePhaseHook(const std::string& name) {
    auto& h = Hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [&](const HookEntry& e) { return e.name == name; }), h.end());
}

// ---- scenes ---------------------------------------------------------------------------------------

Scene* World::CreateScene(const std::string& name, int buildIndex) {
    return mInternal->CreateScene(name, buildIndex);
}

Scene* WorldInternal::CreateScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>(name, buildIndex, true);
    s->mLoadOrder = ++mLoadCounter;
    Scene* raw = s.get();
    mScenes.push_back(std::move(s));
    if (!mActive) mActive = raw;
    return raw;
}

Scene* World::ActiveScene() const {
    return mInternal->mActive;
}

Scene* World::PersistentScene() const {
    return mInternal->mPersistent.get();
}

Scene* World::TemplateStore() const {
    return mInternal->mTemplates.get();
}

bool World::SetActiveScene(Scene* scene) {
    for (auto& s : mInternal->mScenes) {
        if (s.get() == scene) {
            mInternal->mActive = scene;
            return true;
        }
    }
    DT_LOG_ERROR("SetActiveScene: the scene is not loaded");
    return false;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : mInternal->mScenes) out.push_back(s.get());
    return out;
}

bool World::UnloadSceneNow(Scene* scene) {
    return mInternal->UnloadSceneNow(scene);
}

bool WorldInternal::UnloadSceneNow(Scene* scene) {
    auto it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == mScenes.end()) return false;
    if (mScenes.size() == 1) {
        DT_LOG_WARNING("Unloading the last loaded scene '{}' is not supported", scene->name);
        return false;
    }
    scene->mLoaded = false;
    DestroySceneObjects(scene);
    // Listeners see the emptied scene before its memory goes.
    SceneManager::sceneUnloaded.Raise(scene);
    it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s.get() == scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    mScenes.erase(it);
    if (mActive == scene) mActive = mScenes.empty() ? nullptr : mScenes.front().get();
    return true;
}

void WorldInternal::DestroySceneObjects(Scene* scene) {
    while (!scene->mRoots.empty()) DestroyGameObjectNow(scene->mRoots.back().get());
}

size_t World::ObjectCount() const {
    return mInternal->ObjectCount();
}

size_t WorldInternal::ObjectCount() const {
    size_t n = 0;
    std::function<void(const GameObject*)> count = [&](const GameObject* g) {
        ++n;
        for (auto& c : g->mChildren) count(c.get());
    };
    for (auto& s : mScenes)
        for (auto& r : s->mRoots) count(r.get());
    for (auto& r : mPersistent->mRoots) count(r.get());
    for (auto& r : mTemplates->mRoots) count(r.get());
    return n;
}

namespace detail {
void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit) {
    World& w = World::Current();
    std::function<bool(GameObject*)> walk = [&](GameObject* g) {
        if (!visit(g)) return false;
        for (auto& c : g->childObjects())
            if (!walk(c.get())) return false;
        return true;
    };
    std::vector<Scene*> scenes = w.LoadedScenes();
    scenes.push_back(w.PersistentScene());
    for (Scene* s : scenes)
        for (GameObject* r : s->GetRootGameObjects())
            if (!walk(r)) return;
}
}  // namespace detail

// ---- hierarchy --------------------------------------------------------------------------------------

void WorldInternal::AddToScene(std::unique_ptr<GameObject> go, Scene* scene) {
    Walk(go.get(), [&](GameObject* g) { g->mScene = scene; });
    AddRootToScene(std::move(go), scene);
}

void WorldInternal::AddRootToScene(std::unique_ptr<GameObject> go, Scene* scene) {
    ++mTreeEdits;
    go->LinkParent(nullptr);
    scene->mRoots.push_back(std::move(go));
}

std::unique_ptr<GameObject> WorldInternal::DetachFromParent(GameObject* go) {
    ++mTreeEdits;
    auto& list = go->mParent ? go->mParent->mChildren : go->mScene->mRoots;
    // Searched from both ends: the first and the last objects are the common cases.
    for (size_t lo = 0, hi = list.size(); lo < hi;) {
        size_t i = list[lo].get() == go ? lo : (list[hi - 1].get() == go ? hi - 1 : SIZE_MAX);
        if (i != SIZE_MAX) {
            std::unique_ptr<GameObject> owned = std::move(list[i]);
            list.erase(list.begin() + long(i));
            go->LinkParent(nullptr);
            return owned;
        }
        ++lo;
        --hi;
    }
    return nullptr;
}

void WorldInternal::Reparent(GameObject* go, GameObject* parent) {
    ++mTreeEdits;
    Scene* keepScene = go->mScene;
    std::unique_ptr<GameObject> owned = DetachFromParent(go);
    if (!owned) return;
    go->transform()->StampPose();  // a new chain above it
    if (parent) {
        if (go->mScene != parent->mScene) Walk(go, [&](GameObject* g) { g->mScene = parent->mScene; });
        go->LinkParent(parent);
        parent->mChildren.push_back(std::move(owned));
    } else {
        AddToScene(std::move(owned), keepScene);
    }
}

void WorldInternal::AttachComponent(GameObject* go, std::unique_ptr<Component> c) {
    const ComponentType& type = c->GetType();
    AttachComponent(go, std::move(c), type);
}

// ---- activity and lifecycle --------------------------------------------------------------------------

namespace {
bool ParentActive(const GameObject* go) {
    if (go->parentObject()) return go->parentObject()->activeInHierarchy();
    return go->scene() && go->scene()->IsLive();
}
}  // namespace

// Marks the active part of a hierarchy active and lists its components with creation hooks,
// depth-first. One without Awake, OnEnable, Start or frame hooks is awake, enabled and started
// right here: none of its hooks runs, so neither the batch's order nor an earlier hook of the
// batch can tell the difference.
void WorldInternal::CollectActivated(GameObject* g, std::vector<Component*>& batch) {
    if (!g->mActiveSelf) return;
    ++mTreeEdits;
    ActivateParts(g, batch);
    for (auto& ch : g->mChildren) CollectActivated(ch.get(), batch);
}

void WorldInternal::ActivateParts(GameObject* g, std::vector<Component*>& batch) {
    g->mActiveInHierarchy = true;
    for (auto& up : g->mComponents) ActivatePart(up.get(), batch);
}

// The first touch of a hierarchy in a while: ask for its parts and children at once (the children
// whole, as a sweep reads them all).
void WorldInternal::PrefetchParts(const GameObject* g) {
    for (auto& up : g->mComponents) __builtin_prefetch(up.get());
    for (auto& ch : g->mChildren)
        for (size_t line = 0; line < sizeof(GameObject); line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(ch.get()) + line);
}

// Marks the active part inactive and lists the components with routines or an OnDisable to run;
// the other enabled ones are disabled here (no hook of theirs runs).
void WorldInternal::CollectDeactivated(GameObject* g, std::vector<Component*>& listed) {
    if (!g->mActiveInHierarchy) return;
    g->mActiveInHierarchy = false;
    PrefetchParts(g);
    for (auto& up : g->mComponents) {
        Component* c = up.get();
        if (c->mEnableCalled && !(c->mHooks & ComponentType::kOnDisable)) {
            c->mEnableCalled = false;
            LeaveUpdateLists(c);
        }
        if (c->mEnableCalled || c->mRoutineCount > 0) listed.push_back(c);
    }
    for (auto& ch : g->mChildren) CollectDeactivated(ch.get(), listed);
}

void WorldInternal::ActivateRoots(const std::vector<GameObject*>& roots) {
    Scratch<Component*> batch(mSpareLists);
    for (GameObject* r : roots)
        if (!r->mActiveInHierarchy && r->mActiveSelf && ParentActive(r)) CollectActivated(r, batch.items);
    RunAwakeEnable(batch.items);
}

GameObject* WorldInternal::CreateObjectIn(std::string name, Scene* scene, GameObject* parent) {
    ++mTreeEdits;
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->LinkParent(parent);
        raw->mScene = parent->mScene;
        parent->mChildren.push_back(std::move(go));
    } else {
        AddToScene(std::move(go), scene);
    }
    return raw;
}

GameObject* WorldInternal::FindPrototype(const std::string& name) const {
    auto it = mPrototypes.find(name);
    return it == mPrototypes.end() ? nullptr : it->second.Get();
}

void WorldInternal::AddPrototype(const std::string& name, GameObject* prototype) {
    mPrototypes[name] = prototype;
}

void WorldInternal::RefreshActive(GameObject* root) {
    bool want = root->mActiveSelf && ParentActive(root);
    if (want == root->mActiveInHierarchy) return;
    if (want) {
        Scratch<Component*> batch(mSpareLists);
        CollectActivated(root, batch.items);
        RunAwakeEnable(batch.items);
    } else {
        DisableHierarchy(root);
    }
}

void WorldInternal::DisableHierarchy(GameObject* root) {
    Scratch<Component*> all(mSpareLists);
    CollectDeactivated(root, all.items);
    RunDisableHooks(all.items);
}

void WorldInternal::RunDisableHooks(std::vector<Component*>& listed) {
    // Routines end with their object's activity, before any OnDisable runs.
    for (Component* c : listed)
        if (c->mRoutineCount > 0) StopRoutines(c);
    for (Component* c : listed) {
        if (!c->mEnableCalled) continue;
        c->mEnableCalled = false;
        LeaveUpdateLists(c);
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

inline void WorldInternal::ReadAhead::Reach(const GameObject* g) {
    // Objects and parts: the front of the stream is kept kUp bytes past the object. An object
    // outside both streams' windows starts a new stream in place of the older; one inside the
    // other's window (back from a subtree made elsewhere) takes that one up again. Addresses as
    // numbers: the fronts may point past an object or at freed memory, and are never read.
    constexpr uintptr_t kUp = 1024;
    const uintptr_t at = reinterpret_cast<uintptr_t>(g);
    if (up[0] - at > kUp) {
        if (up[1] - at <= kUp) {
            std::swap(up[0], up[1]);
        } else {
            up[1] = up[0];
            up[0] = at;
        }
    }
    for (const uintptr_t want = at + kUp; up[0] < want; up[0] += 128) {
        __builtin_prefetch(reinterpret_cast<const void*>(up[0]));
        __builtin_prefetch(reinterpret_cast<const void*>(up[0] + 64));
    }
    // The lists, a few dozen bytes an object going down: the line a few objects on.
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(g->mComponents.data()) - 192));
}

void WorldInternal::CollectDoomed(GameObject* root, std::vector<Component*>& listed,
                                  std::vector<Ref<Component>>& parts, size_t& count) {
    // Depth-first, self first: the objects still to visit on a stack, each one's children pushed
    // last first. No hook runs inside, so one stack serves every walk.
    std::vector<GameObject*>& stack = mDoomedWalk;
    if (stack.empty()) stack.resize(64);
    size_t top = 0, n = 0;
    stack[top++] = root;
    while (top) {
        GameObject* g = stack[--top];
        mReadAhead.Reach(g);
        n += 1 + g->mComponents.size();
        const bool active = g->mActiveInHierarchy;
        g->mActiveInHierarchy = false;
        for (auto& up : g->mComponents) {
            Component* c = up.get();
            if (active) {
                if (c->mEnableCalled && !(c->mHooks & ComponentType::kOnDisable)) {
                    c->mEnableCalled = false;
                    LeaveUpdateLists(c);
                }
                if (c->mEnableCalled || c->mRoutineCount > 0) listed.push_back(c);
            }
            if (ToForget(c)) parts.emplace_back(c);
        }
        const ObjectList& kids = g->mChildren;
        if (top + kids.size() > stack.size()) stack.resize(2 * (top + kids.size()));
        for (size_t i = kids.size(); i-- > 0;) stack[top++] = kids[i].get();
    }
    count += n;
}

void WorldInternal::RunAwakeEnable(std::vector<Component*>& batch, bool inHookOrder) {
    ++mTreeEdits;
    if (!inHookOrder) SortForHooks(batch);
    // A component may be destroyed immediately by an earlier hook of the batch: track by handle.
    Scratch<Ref<Component>> refs(mSpareRefs);
    refs.items.assign(batch.begin(), batch.end());
    for (auto& r : refs.items) {
        Component* c = r.Get();
        if (!c) continue;
        GameObject* go = c->mGameObject;
        if (!go->mActiveInHierarchy) continue;
        if (!c->mAwakeCalled) {
            c->mAwakeCalled = true;
            Guard(c, "Awake", [&] { c->Awake(); });
        }
        if (go->mActiveInHierarchy && c->mEnabled && !c->mEnableCalled && !mTearingDown) {
            c->mEnableCalled = true;
            if (!(c->mHooks & ComponentType::kStartOrUpdate)) {
                // No Start and no frame hooks (most renderers): no list to join, nothing waits.
                if (!c->mStartQueued) c->mStartCalled = true;
            } else {
                const ComponentType& t = c->GetType();
                if (t.hasUpdate) AddTo(mUpdate, c, &Component::mUpdateSlot);
                if (t.hasLateUpdate) AddTo(mLate, c, &Component::mLateSlot);
                if (t.hasFixedUpdate) AddTo(mFixed, c, &Component::mFixedSlot);
                if (!c->mStartCalled && !c->mStartQueued) {
                    if (t.hasStart || t.hasUpdate || t.hasLateUpdate || t.hasFixedUpdate) {
                        c->mStartQueued = true;
                        mStartQueue.push_back(c);
                    } else {
                        c->mStartCalled = true;  // nothing waits on an empty Start
                    }
                }
            }
            Guard(c, "OnEnable", [&] { c->OnEnable(); });
        }
    }
}

void WorldInternal::OnComponentEnabledChanged(Component* c) {
    if (!c->mGameObject->mActiveInHierarchy) return;
    if (c->mEnabled && !c->mEnableCalled) {
        std::vector<Component*> one{c};
        RunAwakeEnable(one);
    } else if (!c->mEnabled && c->mEnableCalled) {
        c->mEnableCalled = false;
        LeaveUpdateLists(c);
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void WorldInternal::RunPendingStarts() {
    if (mStartQueue.empty()) return;
    // The lists keep their room from frame to frame; a Start queues into a fresh queue.
    Scratch<Ref<Component>> queued(mSpareRefs);
    std::swap(queued.items, mStartQueue);
    Scratch<Component*> order(mSpareLists);
    for (auto& r : queued.items)
        if (Component* c = r.Get(); c && c->mStartQueued) order.items.push_back(c);
    SortForHooks(order.items);
    // By handle: a Start may destroy a component later in the batch.
    Scratch<Ref<Component>> batch(mSpareRefs);
    batch.items.assign(order.items.begin(), order.items.end());
    for (auto& r : batch.items) {
        Component* c = r.Get();
        if (!c || !c->mStartQueued) continue;
        c->mStartQueued = false;
        if (c->mStartCalled || !c->mEnableCalled) continue;
        c->mStartCalled = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
}

void WorldInternal::ForgetComponent(Component* c) {
    LeaveUpdateLists(c);
    // Its queue entry is a handle that no longer resolves once it is gone; no scan of the queue.
    c->mStartQueued = false;
    if (c->mRoutineCount > 0) StopRoutines(c);
    if (c->mHasInvokes) CancelInvokes(c, {}, true);
}

// ---- destroy ----------------------------------------------------------------------------------------

void WorldInternal::RequestDestroy(Object* o, float delay) {
    if (!o) return;
    if (mTearingDown) return;
    if (auto* t = dynamic_cast<Transform*>(o)) {
        (void)t;
        DT_LOG_ERROR("Destroying the transform component is not allowed; destroy the GameObject instead");
        return;
    }
    if (o->mDestroyPending && delay <= 0) return;
    o->mDestroyPending = true;
    mDestroys.push_back({Ref<Object>(o), mTime + std::max(0.f, delay)});
}

void WorldInternal::DestroyNow(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            DT_LOG_ERROR("Destroying the transform component is not allowed; destroy the GameObject instead");
            return;
        }
        GameObject* go = c->mGameObject;
        if (c->mEnableCalled) {
            c->mEnableCalled = false;
            LeaveUpdateLists(c);
            Guard(c, "OnDisable", [&] { c->OnDisable(); });
        }
        if (c->mAwakeCalled) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
        ForgetComponent(c);
        ++mTreeEdits;
        auto& list = go->mComponents;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == c) {
                std::unique_ptr<Component> owned = std::move(list[i]);
                list.erase(list.begin() + long(i));
                break;
            }
        }
        return;
    }
    if (auto* s = dynamic_cast<Scene*>(o)) UnloadSceneNow(s);
}

bool WorldInternal::PrepareDestroy(GameObject* go, size_t* objects) {
    Ref<GameObject> keep(go);
    // One walk deactivates the hierarchy and lists the parts with an OnDestroy to run or something
    // to forget; the others only have their memory left, and a part a hook gives something later is
    // forgotten by its own destructor. The list stands unless an OnDisable moved, added or removed
    // objects or parts, or activated any: then the hierarchy is walked again.
    Scratch<Ref<Component>> all(mSpareRefs);
    size_t count = 0;
    {
        Scratch<Component*> listed(mSpareLists);
        CollectDoomed(go, listed.items, all.items, count);
        const uint64_t edits = mTreeEdits;
        RunDisableHooks(listed.items);
        if (!keep) return false;
        if (mTreeEdits != edits) {
            all.items.clear();
            count = 0;
            Walk(go, [&](GameObject* g) {
                count += 1 + g->mComponents.size();
                for (auto& up : g->mComponents)
                    if (ToForget(up.get())) all.items.emplace_back(up.get());
            });
        }
    }
    for (auto& r : all.items) {
        Component* c = r.Get();
        if (c && c->mAwakeCalled && (c->mHooks & ComponentType::kOnDestroy))
            Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!keep) return false;  // a hook destroyed it already
    for (auto& r : all.items)
        if (Component* c = r.Get()) ForgetComponent(c);
    if (objects) *objects = count;
    return true;
}

void WorldInternal::DestroyGameObjectNow(GameObject* go) {
    if (!PrepareDestroy(go)) return;
    std::unique_ptr<GameObject> owned = DetachFromParent(go);
    owned.reset();
}

void WorldInternal::SweepDoomed(std::vector<Ref<GameObject>>& doomed) {
    using Entry = DoomedEntry;
    Scratch<Entry> kept(mSpareDoomedEntries);
    std::vector<Entry>& found = kept.items;
    for (auto& r : doomed) {
        GameObject* g = r.Get();
        if (!g || g->mDoomed) continue;
        g->mDoomed = true;
        found.push_back({g->mParent ? &g->mParent->mChildren : &g->mScene->mRoots, g});
    }
    doomed.clear();
    std::sort(found.begin(), found.end());
    // One pass per list; entries are matched by address, so the other roots are not read.
    Scratch<std::unique_ptr<GameObject>> graveList(mSpareGraves);
    std::vector<std::unique_ptr<GameObject>>& grave = graveList.items;
    for (size_t first = 0; first < found.size();) {
        size_t last = first;
        while (last < found.size() && found[last].list == found[first].list) ++last;
        ObjectList& l = *found[first].list;
        auto isDoomed = [&](GameObject* p) {
            return std::binary_search(found.begin() + long(first), found.begin() + long(last), Entry{&l, p});
        };
        size_t keep = 0, left = last - first;
        for (size_t i = 0; i < l.size(); ++i) {
            if (left && isDoomed(l[i].get())) {
                --left;
                l[i]->LinkParent(nullptr);
                grave.push_back(std::move(l[i]));
            } else {
                if (keep != i) l[keep] = std::move(l[i]);
                ++keep;
            }
        }
        l.resize(keep);
        first = last;
    }
    grave.clear();
}

void WorldInternal::RunDestroys() {
    for (int pass = 0; pass < 8 && !mDestroys.empty(); ++pass) {
        auto& list = mDestroys;
        double now = mTime + 1e-6;
        // The due requests move out in order; the later ones stay in theirs.
        Scratch<PendingDestroy> dueList(mSpareDestroys);
        std::vector<PendingDestroy>& due = dueList.items;
        size_t later = 0;
        for (auto& d : list) {
            if (d.due > now)
                list[later++] = std::move(d);
            else
                due.push_back(std::move(d));
        }
        list.erase(list.begin() + long(later), list.end());
        if (due.empty()) break;
        // Hooks run object by object, in request order. The memory of destroyed objects goes a few
        // roots at a time, while it is still warm: once the objects since the last sweep outnumber
        // twice the entries of the lists they leave, so sweeping stays linear in the objects
        // destroyed (a sweep moves the rest of each list down once).
        Scratch<Ref<GameObject>> doomedList(mSpareDoomed);
        std::vector<Ref<GameObject>>& doomed = doomedList.items;
        size_t objects = 0, entries = 0;
        const ObjectList* lastList = nullptr;
        for (auto& d : due) {
            Object* o = d.target.Get();
            if (!o) continue;
            auto* go = dynamic_cast<GameObject*>(o);
            if (!go) {
                DestroyNow(o);
                continue;
            }
            size_t count = 0;
            if (!PrepareDestroy(go, &count)) continue;
            doomed.emplace_back(go);
            objects += count;
            const ObjectList* l = go->mParent ? &go->mParent->mChildren : &go->mScene->mRoots;
            if (l != lastList) entries += l->size();
            lastList = l;
            if (objects >= std::max<size_t>(64, 2 * entries)) {
                SweepDoomed(doomed);
                objects = entries = 0;
                lastList = nullptr;
            }
        }
        SweepDoomed(doomed);
    }
}

// ---- routines and invokes (RoutineScheduler) --------------------------------------------------------

RoutineHandle WorldInternal::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner->mGameObject->mActiveInHierarchy || mTearingDown) {
        DT_LOG_ERROR("Coroutine couldn't be started because the game object '{}' is inactive!",
                     owner->mGameObject->name);
        return {};
    }
    return mScheduler.Start(owner, std::move(routine));
}

void WorldInternal::StopRoutine(Component* owner, RoutineHandle handle) {
    mScheduler.Stop(owner, handle);
}

void WorldInternal::StopRoutines(Component* owner) {
    mScheduler.StopAll(owner);
}

void WorldInternal::AddInvoke(Component* c, std::string method, float delay, float repeat) {
    c->mHasInvokes = true;
    mScheduler.AddInvoke(c, std::move(method), mTime + std::max(0.f, delay), repeat);
}

void WorldInternal::CancelInvokes(Component* c, std::string_view method, bool all) {
    mScheduler.CancelInvokes(c, method, all);
}

bool WorldInternal::HasInvoke(const Component* c, std::string_view method, bool all) const {
    return mScheduler.HasInvoke(c, method, all);
}

// ---- application events --------------------------------------------------------------------------------

namespace {
template <class F>
void ForEachAwakeComponent(World& w, F f) {
    std::vector<Ref<Component>> all;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (g->activeInHierarchy())
            for (auto& c : g->components()) all.emplace_back(c.get());
        return true;
    });
    (void)w;
    for (auto& r : all)
        if (Component* c = r.Get()) f(c);
}
}  // namespace

namespace {
std::vector<std::pair<std::string, std::function<void(World::AppEvent)>>>& AppHooks() {
    static std::vector<std::pair<std::string, std::function<void(World::AppEvent)>>> h;
    return h;
}
void RunAppHooks(World::AppEvent e) {
    auto run = AppHooks();
    for (auto& [name, fn] : run) {
        try {
            fn(e);
        } catch (const std::exception& ex) {
            DT_LOG_ERROR("Application hook {} error: {}", name, ex.what());
        }
    }
}
int gFrameDepth = 0;
}  // namespace

void World::AddApplicationHook(std::string name, std::function<void(AppEvent)> fn) {
    auto& h = AppHooks();
    for (auto& entry : h) {
        if (entry.first == name) {
            entry.second = std::move(fn);
            return;
        }
    }
    h.emplace_back(std::move(name), std::move(fn));
}

bool World::InFrame() {
    return gFrameDepth > 0;
}

void World::SendApplicationPause(bool paused) {
    ForEachAwakeComponent(
        *this, [&](Component* c) { Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
    if (paused) RunAppHooks(AppEvent::Pause);
}
void World::SendApplicationFocus(bool focused) {
    ForEachAwakeComponent(*this, [&](Component* c) {
        Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}
void World::SendApplicationQuit() {
    ForEachAwakeComponent(
        *this, [&](Component* c) { Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
    RunAppHooks(AppEvent::Quit);
}

// ---- the frame -----------------------------------------------------------------------------------------

void World::Step(float dt) {
    mInternal->Step(dt);
}

void WorldInternal::Step(float dt) {
    if (mStepping) {
        DT_LOG_ERROR("World::Step called from inside a frame (ignored)");
        return;
    }
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) {
            flag = true;
            ++gFrameDepth;
        }
        ~Stepping() {
            flag = false;
            --gFrameDepth;
        }
    } stepping(mStepping);
    if (dt < 0) dt = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    mUnscaledTime += dt;
    Time::unscaledTime = float(mUnscaledTime);
    float scale = std::max(0.f, Time::timeScale);
    float scaled = std::min(dt, Time::maximumDeltaTime) * scale;
    Time::deltaTime = scaled;
    mTime += scaled;
    Time::time = float(mTime);
    Time::smoothDeltaTime =
        Time::frameCount == 1 ? scaled : Time::smoothDeltaTime + (scaled - Time::smoothDeltaTime) * 0.2f;

    RunHooks(Phase::Input);
    ServicePump::RunAll();
    SceneManager::StepQueue();

    // Fixed steps on scaled time.
    mAccumulator += scaled;
    double fixedDt = std::max(1e-4f, Time::fixedDeltaTime);
    int maxSteps = std::max(1, int(Time::maximumDeltaTime / fixedDt + 0.5));
    int steps = 0;
    while (mAccumulator + 1e-7 >= fixedDt && steps < maxSteps) {
        mAccumulator -= fixedDt;
        ++steps;
        mFixedTime += fixedDt;
        Time::fixedTime = float(mFixedTime);
        Time::inFixedTimeStep = true;
        Time::deltaTime = float(fixedDt);
        Time::time = float(mFixedTime);
        RunPendingStarts();
        Run(mFixed, &Component::mFixedSlot, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunHooks(Phase::FixedStep);
        Time::inFixedTimeStep = false;
        Time::deltaTime = scaled;
        Time::time = float(mTime);
    }
    if (steps == maxSteps && mAccumulator > fixedDt) mAccumulator = 0;

    RunHooks(Phase::PreUpdate);
    RunPendingStarts();
    Run(mUpdate, &Component::mUpdateSlot, "Update", [](Component* c) { c->Update(); });
    mScheduler.RunInvokes(mTime);
    mScheduler.RunRoutines(false, mTime, mUnscaledTime);
    RunHooks(Phase::PostUpdate);
    RunHooks(Phase::PreLateUpdate);
    Run(mLate, &Component::mLateSlot, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunHooks(Phase::PostLateUpdate);
    RunHooks(Phase::Render);
    mScheduler.RunRoutines(true, mTime, mUnscaledTime);
    RunHooks(Phase::EndOfFrame);
    RunDestroys();
}

}  // namespace engine
