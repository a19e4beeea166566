#include "platform/engine/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Input.h"

namespace engine {

namespace detail {
struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Routine::Handle handle;
    bool running = false;
    bool dead = false;
    uint64_t parent = 0;
};
void ResumeRoutine(RoutineState* st);
void FinishRoutine(RoutineState* st, bool stopped);
}  // namespace detail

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

bool Before(const Component* a, const Component* b);

struct UpdateList {
    std::vector<Component*> items;
    size_t holes = 0;
    bool unsorted = false;
};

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

struct World::Impl {
    UpdateList update, late, fixed;
    std::vector<Component*> startQueue;
    std::vector<Component*>* startBatch = nullptr;
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<PendingDestroy> destroys;
    std::vector<std::unique_ptr<detail::RoutineState>> routines;
    std::unordered_map<uint64_t, detail::RoutineState*> routineById;
    uint64_t nextRoutineId = 0;
    uint64_t eofPass = 0;
    int routinePassDepth = 0;
    struct InvokeEntry {
        Component* target;
        std::string method;
        double due;
        float repeat;
        bool dead;
    };
    std::vector<InvokeEntry> invokes;
    double time = 0, unscaledTime = 0, fixedTime = 0;

    void Add(UpdateList& l, Component* c, int Component::*slot) {
        if (c->*slot >= 0) return;
        c->*slot = int(l.items.size());
        l.items.push_back(c);
        l.unsorted = true;
    }
    void Remove(UpdateList& l, Component* c, int Component::*slot) {
        if (c->*slot < 0) return;
        l.items[c->*slot] = nullptr;
        ++l.holes;
        c->*slot = -1;
    }
    void Tidy(UpdateList& l, int Component::*slot) {
        if (!l.holes && !l.unsorted) return;
        l.items.erase(std::remove(l.items.begin(), l.items.end(), nullptr), l.items.end());
        if (l.unsorted) std::stable_sort(l.items.begin(), l.items.end(), Before);
        for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->*slot = int(i);
        l.holes = 0;
        l.unsorted = false;
    }
    template <class F>
    void Run(UpdateList& l, int Component::*slot, const char* hook, F call) {
        Tidy(l, slot);
        size_t n = l.items.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = l.items[i];
            if (c && c->*slot >= 0 && IsStarted(c)) Guard(c, hook, [&] { call(c); });
        }
    }
    static bool IsStarted(const Component* c);
};

namespace {
int OrderOf(const Component* c) {
    return c->GetType().ExecutionOrder();
}
}  // namespace

// Component internals are reached through World (a friend of Component).
struct ComponentAccess {
    static bool started(const Component* c) { return c->mStartCalled; }
    static uint64_t seq(const Component* c) { return c->mSequence; }
    static int& routines(Component* c) { return c->mRoutineCount; }
};

bool World::Impl::IsStarted(const Component* c) {
    return ComponentAccess::started(c);
}

namespace {
bool Before(const Component* a, const Component* b) {
    int oa = OrderOf(a), ob = OrderOf(b);
    if (oa != ob) return oa < ob;
    return ComponentAccess::seq(a) < ComponentAccess::seq(b);
}
}  // namespace

// ---- world lifetime ------------------------------------------------------------------------------

World::World() : mImpl(std::make_unique<Impl>()) {
    mPrevious = gCurrent;
    gCurrent = this;
    Time::Reset();
    // Every frame starts with input (service pump order 0); a new run holds no keys or touches.
    Input::Reset();
    Input::Install();
    mPersistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    mTemplates = std::make_unique<Scene>("Templates", -1, false);
    mTemplates->mLoaded = false;
    CreateScene("Untitled");
}

World::~World() {
    mTearingDown = true;
    // Every object goes, with its hooks, so singletons clear themselves.
    for (auto& s : mScenes) DestroySceneObjects(s.get());
    DestroySceneObjects(mPersistent.get());
    DestroySceneObjects(mTemplates.get());
    for (auto& r : mImpl->routines)
        if (!r->dead && r->handle) r->handle.destroy();
    mImpl->routines.clear();
    mScenes.clear();
    mServices.clear();
    if (gCurrent == this) gCurrent = mPrevious;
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
    auto s = std::make_unique<Scene>(name, buildIndex, true);
    s->mLoadOrder = ++mLoadCounter;
    Scene* raw = s.get();
    mScenes.push_back(std::move(s));
    if (!mActive) mActive = raw;
    return raw;
}

Scene* World::ActiveScene() const {
    return mActive;
}

bool World::SetActiveScene(Scene* scene) {
    for (auto& s : mScenes) {
        if (s.get() == scene) {
            mActive = scene;
            return true;
        }
    }
    DT_LOG_ERROR("SetActiveScene: the scene is not loaded");
    return false;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : mScenes) out.push_back(s.get());
    return out;
}

bool World::UnloadSceneNow(Scene* scene) {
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

void World::DestroySceneObjects(Scene* scene) {
    while (!scene->mRoots.empty()) DestroyGameObjectNow(scene->mRoots.back().get());
}

size_t World::ObjectCount() const {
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

void World::AddToScene(std::unique_ptr<GameObject> go, Scene* scene) {
    std::function<void(GameObject*)> setScene = [&](GameObject* g) {
        g->mScene = scene;
        for (auto& c : g->mChildren) setScene(c.get());
    };
    setScene(go.get());
    go->mParent = nullptr;
    scene->mRoots.push_back(std::move(go));
}

std::unique_ptr<GameObject> World::DetachFromParent(GameObject* go) {
    auto& list = go->mParent ? go->mParent->mChildren : go->mScene->mRoots;
    // Searched from both ends: the first and the last objects are the common cases.
    for (size_t lo = 0, hi = list.size(); lo < hi;) {
        size_t i = list[lo].get() == go ? lo : (list[hi - 1].get() == go ? hi - 1 : SIZE_MAX);
        if (i != SIZE_MAX) {
            std::unique_ptr<GameObject> owned = std::move(list[i]);
            list.erase(list.begin() + long(i));
            go->mParent = nullptr;
            return owned;
        }
        ++lo;
        --hi;
    }
    return nullptr;
}

void World::Reparent(GameObject* go, GameObject* parent) {
    Scene* keepScene = go->mScene;
    std::unique_ptr<GameObject> owned = DetachFromParent(go);
    if (!owned) return;
    if (parent) {
        std::function<void(GameObject*)> setScene = [&](GameObject* g) {
            g->mScene = parent->mScene;
            for (auto& c : g->mChildren) setScene(c.get());
        };
        setScene(go);
        go->mParent = parent;
        parent->mChildren.push_back(std::move(owned));
    } else {
        AddToScene(std::move(owned), keepScene);
    }
}

void World::AttachComponent(GameObject* go, std::unique_ptr<Component> c) {
    static uint64_t sequence = 0;
    c->mGameObject = go;
    c->mSequence = ++sequence;
    go->mComponents.push_back(std::move(c));
}

// ---- activity and lifecycle --------------------------------------------------------------------------

namespace {
bool ParentActive(const GameObject* go) {
    if (go->parentObject()) return go->parentObject()->activeInHierarchy();
    return go->scene() && go->scene()->IsLive();
}
}  // namespace

void World::ActivateRoots(const std::vector<GameObject*>& roots) {
    std::vector<Component*> batch;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!g->mActiveSelf) return;
        g->mActiveInHierarchy = true;
        for (auto& c : g->mComponents) batch.push_back(c.get());
        for (auto& ch : g->mChildren) walk(ch.get());
    };
    for (GameObject* r : roots)
        if (!r->mActiveInHierarchy && r->mActiveSelf && ParentActive(r)) walk(r);
    RunAwakeEnable(batch);
}

GameObject* World::CreateObjectIn(std::string name, Scene* scene, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->mParent = parent;
        raw->mScene = parent->mScene;
        parent->mChildren.push_back(std::move(go));
    } else {
        AddToScene(std::move(go), scene);
    }
    return raw;
}

GameObject* World::FindPrototype(const std::string& name) const {
    auto it = mPrototypes.find(name);
    return it == mPrototypes.end() ? nullptr : it->second.Get();
}

void World::AddPrototype(const std::string& name, GameObject* prototype) {
    mPrototypes[name] = prototype;
}

void World::RefreshActive(GameObject* root) {
    bool want = root->mActiveSelf && ParentActive(root);
    if (want == root->mActiveInHierarchy) return;
    if (want) {
        std::vector<Component*> batch;
        std::function<void(GameObject*)> walk = [&](GameObject* g) {
            if (!g->mActiveSelf) return;
            g->mActiveInHierarchy = true;
            for (auto& c : g->mComponents) batch.push_back(c.get());
            for (auto& ch : g->mChildren) walk(ch.get());
        };
        walk(root);
        RunAwakeEnable(batch);
    } else {
        std::vector<Component*> disabled;
        DisableHierarchy(root, disabled);
    }
}

void World::DisableHierarchy(GameObject* root, std::vector<Component*>& disabled) {
    std::vector<Component*> all;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!g->mActiveInHierarchy) return;
        g->mActiveInHierarchy = false;
        for (auto& c : g->mComponents) all.push_back(c.get());
        for (auto& ch : g->mChildren) walk(ch.get());
    };
    walk(root);
    // Routines end with their object's activity, before OnDisable runs.
    for (Component* c : all)
        if (c->mRoutineCount > 0) StopRoutines(c);
    for (Component* c : all) {
        if (!c->mEnableCalled) continue;
        c->mEnableCalled = false;
        mImpl->Remove(mImpl->update, c, &Component::mUpdateSlot);
        mImpl->Remove(mImpl->late, c, &Component::mLateSlot);
        mImpl->Remove(mImpl->fixed, c, &Component::mFixedSlot);
        disabled.push_back(c);
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void World::RunAwakeEnable(std::vector<Component*>& batch) {
    std::stable_sort(batch.begin(), batch.end(), Before);
    // A component may be destroyed immediately by an earlier hook of the batch: track by handle.
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (auto& r : refs) {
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
            const ComponentType& t = c->GetType();
            if (t.hasUpdate) mImpl->Add(mImpl->update, c, &Component::mUpdateSlot);
            if (t.hasLateUpdate) mImpl->Add(mImpl->late, c, &Component::mLateSlot);
            if (t.hasFixedUpdate) mImpl->Add(mImpl->fixed, c, &Component::mFixedSlot);
            if (!c->mStartCalled && !c->mStartQueued) {
                c->mStartQueued = true;
                mImpl->startQueue.push_back(c);
            }
            Guard(c, "OnEnable", [&] { c->OnEnable(); });
        }
    }
}

void World::OnComponentEnabledChanged(Component* c) {
    if (!c->mGameObject->mActiveInHierarchy) return;
    if (c->mEnabled && !c->mEnableCalled) {
        std::vector<Component*> one{c};
        RunAwakeEnable(one);
    } else if (!c->mEnabled && c->mEnableCalled) {
        c->mEnableCalled = false;
        mImpl->Remove(mImpl->update, c, &Component::mUpdateSlot);
        mImpl->Remove(mImpl->late, c, &Component::mLateSlot);
        mImpl->Remove(mImpl->fixed, c, &Component::mFixedSlot);
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void World::RunPendingStarts() {
    if (mImpl->startQueue.empty()) return;
    std::vector<Component*> batch = std::move(mImpl->startQueue);
    mImpl->startQueue.clear();
    batch.erase(std::remove(batch.begin(), batch.end(), nullptr), batch.end());
    std::stable_sort(batch.begin(), batch.end(), Before);
    mImpl->startBatch = &batch;
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c) continue;
        c->mStartQueued = false;
        if (c->mStartCalled || !c->mEnableCalled) continue;
        c->mStartCalled = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    mImpl->startBatch = nullptr;
}

void World::ForgetComponent(Component* c) {
    mImpl->Remove(mImpl->update, c, &Component::mUpdateSlot);
    mImpl->Remove(mImpl->late, c, &Component::mLateSlot);
    mImpl->Remove(mImpl->fixed, c, &Component::mFixedSlot);
    if (c->mStartQueued) {
        for (auto& q : mImpl->startQueue)
            if (q == c) q = nullptr;
        if (mImpl->startBatch)
            for (auto& q : *mImpl->startBatch)
                if (q == c) q = nullptr;
        c->mStartQueued = false;
    }
    if (c->mRoutineCount > 0) StopRoutines(c);
    if (c->mHasInvokes) CancelInvokes(c, {}, true);
}

// ---- destroy ----------------------------------------------------------------------------------------

void World::RequestDestroy(Object* o, float delay) {
    if (!o) return;
    if (mTearingDown) return;
    if (auto* t = dynamic_cast<Transform*>(o)) {
        (void)t;
        DT_LOG_ERROR("Destroying the transform component is not allowed; destroy the GameObject instead");
        return;
    }
    if (o->mDestroyPending && delay <= 0) return;
    o->mDestroyPending = true;
    mImpl->destroys.push_back({Ref<Object>(o), mImpl->time + std::max(0.f, delay)});
}

void World::DestroyNow(Object* o) {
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
            mImpl->Remove(mImpl->update, c, &Component::mUpdateSlot);
            mImpl->Remove(mImpl->late, c, &Component::mLateSlot);
            mImpl->Remove(mImpl->fixed, c, &Component::mFixedSlot);
            Guard(c, "OnDisable", [&] { c->OnDisable(); });
        }
        if (c->mAwakeCalled) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
        ForgetComponent(c);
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

bool World::PrepareDestroy(GameObject* go) {
    Ref<GameObject> keep(go);
    if (go->mActiveInHierarchy) {
        std::vector<Component*> disabled;
        DisableHierarchy(go, disabled);
    }
    if (!keep) return false;
    std::vector<Ref<Component>> all;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        for (auto& c : g->mComponents) all.emplace_back(c.get());
        for (auto& ch : g->mChildren) walk(ch.get());
    };
    walk(go);
    for (auto& r : all) {
        Component* c = r.Get();
        if (c && c->mAwakeCalled) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!keep) return false;  // a hook destroyed it already
    all.clear();
    walk(go);
    for (auto& r : all)
        if (Component* c = r.Get()) ForgetComponent(c);
    return true;
}

void World::DestroyGameObjectNow(GameObject* go) {
    if (!PrepareDestroy(go)) return;
    std::unique_ptr<GameObject> owned = DetachFromParent(go);
    owned.reset();
}

void World::RunDestroys() {
    for (int pass = 0; pass < 8 && !mImpl->destroys.empty(); ++pass) {
        auto& list = mImpl->destroys;
        double now = mImpl->time + 1e-6;
        auto split =
            std::stable_partition(list.begin(), list.end(), [&](const auto& d) { return d.due > now; });
        if (split == list.end()) break;
        std::vector<Impl::PendingDestroy> due(split, list.end());
        list.erase(split, list.end());
        // Hooks run object by object; the memory of the pass's objects goes in one sweep.
        std::vector<Ref<GameObject>> doomed;
        for (auto& d : due) {
            Object* o = d.target.Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (PrepareDestroy(go)) doomed.emplace_back(go);
            } else {
                DestroyNow(o);
            }
        }
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        for (auto& r : doomed) {
            GameObject* g = r.Get();
            if (!g || g->mDoomed) continue;
            g->mDoomed = true;
            auto* l = g->mParent ? &g->mParent->mChildren : &g->mScene->mRoots;
            if (std::find(lists.begin(), lists.end(), l) == lists.end()) lists.push_back(l);
        }
        std::vector<std::unique_ptr<GameObject>> grave;
        for (auto* l : lists) {
            size_t keep = 0;
            for (size_t i = 0; i < l->size(); ++i) {
                if ((*l)[i]->mDoomed) {
                    (*l)[i]->mParent = nullptr;
                    grave.push_back(std::move((*l)[i]));
                } else {
                    if (keep != i) (*l)[keep] = std::move((*l)[i]);
                    ++keep;
                }
            }
            l->resize(keep);
        }
        grave.clear();
    }
}

// ---- routines -----------------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner->mGameObject->mActiveInHierarchy || mTearingDown) {
        DT_LOG_ERROR("Coroutine couldn't be started because the game object '{}' is inactive!",
                     owner->mGameObject->name);
        return {};
    }
    auto st = std::make_unique<detail::RoutineState>();
    st->id = ++mImpl->nextRoutineId;
    st->owner = owner;
    st->ownerRef = owner;
    st->handle = routine.Release();
    st->handle.promise().state = st.get();
    detail::RoutineState* raw = st.get();
    mImpl->routines.push_back(std::move(st));
    mImpl->routineById[raw->id] = raw;
    ++owner->mRoutineCount;
    RoutineHandle h{raw->id};
    detail::ResumeRoutine(raw);
    return h;
}

namespace detail {

uint64_t CurrentEndOfFramePass() {
    return World::Current().impl().eofPass;
}

uint64_t StartChildRoutine(RoutineState* parent, Routine child) {
    World& w = World::Current();
    RoutineHandle h = w.StartRoutine(parent->owner, std::move(child));
    return AttachToChild(parent, h.id) ? h.id : 0;
}

bool AttachToChild(RoutineState* parent, uint64_t childId) {
    auto& impl = World::Current().impl();
    auto it = impl.routineById.find(childId);
    if (it == impl.routineById.end() || it->second->dead) return false;
    it->second->parent = parent->id;
    return true;
}

void ResumeRoutine(RoutineState* st) {
    if (st->dead) return;
    st->running = true;
    st->handle.resume();
    st->running = false;
    if (st->dead || st->handle.done()) FinishRoutine(st, false);
}

void FinishRoutine(RoutineState* st, bool stopped) {
    World& w = World::Current();
    auto& impl = w.impl();
    if (!st->handle) return;
    // A routine waiting on a child stops the child with it.
    auto& wait = st->handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Child && !st->handle.done()) {
        auto it = impl.routineById.find(wait.child);
        if (it != impl.routineById.end() && it->second->parent == st->id) {
            it->second->parent = 0;
            it->second->dead = true;
            if (!it->second->running) FinishRoutine(it->second, true);
        }
    }
    st->dead = true;
    st->handle.destroy();
    st->handle = {};
    impl.routineById.erase(st->id);
    if (Component* owner = st->ownerRef.Get()) --ComponentAccess::routines(owner);
    if (st->parent) {
        auto it = impl.routineById.find(st->parent);
        if (it != impl.routineById.end()) {
            RoutineState* parent = it->second;
            auto& pw = parent->handle.promise().wait;
            if (pw.kind == RoutineWait::Kind::Child && pw.child == st->id) {
                if (stopped) {
                    pw.kind = RoutineWait::Kind::NextFrame;
                    pw.frame = Time::frameCount;
                } else if (!parent->running) {
                    pw.kind = RoutineWait::Kind::None;
                    ResumeRoutine(parent);
                }
            }
        }
    }
}

}  // namespace detail

void World::StopRoutine(Component* owner, RoutineHandle handle) {
    auto it = mImpl->routineById.find(handle.id);
    if (it == mImpl->routineById.end() || it->second->owner != owner) return;
    detail::RoutineState* st = it->second;
    st->dead = true;
    if (!st->running) detail::FinishRoutine(st, true);
}

void World::StopRoutines(Component* owner) {
    for (size_t i = 0; i < mImpl->routines.size(); ++i) {
        detail::RoutineState* st = mImpl->routines[i].get();
        if (st->owner != owner || !st->handle) continue;
        st->dead = true;
        if (!st->running) detail::FinishRoutine(st, true);
    }
}

void World::RunRoutines(bool endOfFrame) {
    auto& impl = *mImpl;
    using Kind = detail::RoutineWait::Kind;
    if (endOfFrame) ++impl.eofPass;
    ++impl.routinePassDepth;
    size_t n = impl.routines.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineState* st = impl.routines[i].get();
        if (st->dead || st->running || !st->handle) continue;
        auto& w = st->handle.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == Kind::EndOfFrame && uint64_t(w.frame) < impl.eofPass;
        } else if (w.frame < Time::frameCount) {
            switch (w.kind) {
                case Kind::NextFrame:
                    ready = true;
                    break;
                case Kind::Scaled:
                    ready = impl.time + 1e-6 >= w.until;
                    break;
                case Kind::Real:
                    ready = impl.unscaledTime + 1e-6 >= w.until;
                    break;
                case Kind::Until:
                case Kind::While: {
                    // Counts as running: a condition that stops its own routine (or deactivates or
                    // destroys its object) only marks it, so the condition and its captures stay alive
                    // until it returns; the routine is finished here.
                    bool value = false;
                    bool threw = false;
                    st->running = true;
                    try {
                        value = w.predicate && w.predicate();
                    } catch (...) {
                        threw = true;
                    }
                    st->running = false;
                    if (threw) {
                        Component* owner = st->ownerRef.Get();
                        DT_LOG_ERROR("Routine condition of {} threw; the routine stops",
                                     owner ? owner->GetType().Name() : std::string("a destroyed component"));
                        st->dead = true;
                    }
                    if (st->dead) {
                        detail::FinishRoutine(st, true);
                        continue;
                    }
                    ready = (w.kind == Kind::Until) == value;
                    break;
                }
                default:
                    break;
            }
        }
        if (ready) {
            w.kind = Kind::None;
            w.predicate = nullptr;  // the condition's captures go when its wait ends
            detail::ResumeRoutine(st);
        }
    }
    if (--impl.routinePassDepth == 0) {
        auto& r = impl.routines;
        r.erase(std::remove_if(r.begin(), r.end(), [](auto& s) { return s->dead && !s->handle; }), r.end());
    }
}

// ---- invokes -------------------------------------------------------------------------------------------

void World::AddInvoke(Component* c, std::string method, float delay, float repeat) {
    c->mHasInvokes = true;
    mImpl->invokes.push_back({c, std::move(method), mImpl->time + std::max(0.f, delay), repeat, false});
}

void World::CancelInvokes(Component* c, std::string_view method, bool all) {
    for (auto& e : mImpl->invokes)
        if (e.target == c && (all || e.method == method)) e.dead = true;
}

bool World::HasInvoke(const Component* c, std::string_view method, bool all) const {
    for (auto& e : mImpl->invokes)
        if (!e.dead && e.target == c && (all || e.method == method)) return true;
    return false;
}

void World::RunInvokes() {
    auto& list = mImpl->invokes;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].dead || mImpl->time + 1e-6 < list[i].due) continue;
        Component* c = list[i].target;
        std::string method = list[i].method;
        if (list[i].repeat > 0)
            list[i].due += list[i].repeat;
        else
            list[i].dead = true;
        c->CallMessage(method);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return e.dead; }), list.end());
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

void World::SendApplicationPause(bool paused) {
    ForEachAwakeComponent(
        *this, [&](Component* c) { Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachAwakeComponent(*this, [&](Component* c) {
        Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}
void World::SendApplicationQuit() {
    ForEachAwakeComponent(
        *this, [&](Component* c) { Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

// ---- the frame -----------------------------------------------------------------------------------------

void World::Step(float dt) {
    if (mStepping) {
        DT_LOG_ERROR("World::Step called from inside a frame (ignored)");
        return;
    }
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(mStepping);
    auto& impl = *mImpl;
    if (dt < 0) dt = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    impl.unscaledTime += dt;
    Time::unscaledTime = float(impl.unscaledTime);
    float scale = std::max(0.f, Time::timeScale);
    float scaled = std::min(dt, Time::maximumDeltaTime) * scale;
    Time::deltaTime = scaled;
    impl.time += scaled;
    Time::time = float(impl.time);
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
        impl.fixedTime += fixedDt;
        Time::fixedTime = float(impl.fixedTime);
        Time::inFixedTimeStep = true;
        Time::deltaTime = float(fixedDt);
        Time::time = float(impl.fixedTime);
        RunPendingStarts();
        impl.Run(impl.fixed, &Component::mFixedSlot, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunHooks(Phase::FixedStep);
        Time::inFixedTimeStep = false;
        Time::deltaTime = scaled;
        Time::time = float(impl.time);
    }
    if (steps == maxSteps && mAccumulator > fixedDt) mAccumulator = 0;

    RunHooks(Phase::PreUpdate);
    RunPendingStarts();
    impl.Run(impl.update, &Component::mUpdateSlot, "Update", [](Component* c) { c->Update(); });
    RunInvokes();
    RunRoutines(false);
    RunHooks(Phase::PostUpdate);
    RunHooks(Phase::PreLateUpdate);
    impl.Run(impl.late, &Component::mLateSlot, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunHooks(Phase::PostLateUpdate);
    RunHooks(Phase::Render);
    RunRoutines(true);
    RunHooks(Phase::EndOfFrame);
    RunDestroys();
}

}  // namespace engine
