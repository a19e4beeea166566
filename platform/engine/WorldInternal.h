// WorldInternal: the engine's own side of a World, for GameObject, Component, Transform, the content
// loader, templates and the scene manager. It keeps the scenes, the hierarchy operations, the
// activation and destroy rules, the per-frame update lists and the routine scheduler. Game code uses
// World.h; nothing outside platform/engine includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

// Component internals reached by the World and its scheduler.
struct ComponentAccess {
    static bool started(const Component* c) { return c->mStartCalled; }
    static uint64_t seq(const Component* c) { return c->mSequence; }
    static int& routines(Component* c) { return c->mRoutineCount; }
};

// A list borrowed for one pass of hooks. Passes nest (a hook may instantiate), so each takes its
// own from the spares and gives it back cleared, keeping its capacity for the next pass.
template <class T>
class Scratch {
public:
    explicit Scratch(std::vector<std::vector<T>>& spares) : mSpares(spares) {
        if (!spares.empty()) {
            items = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~Scratch() {
        items.clear();
        try {
            mSpares.push_back(std::move(items));
        } catch (...) {
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T> items;

private:
    std::vector<std::vector<T>>& mSpares;
};

// Creation numbers of components, across worlds.
inline uint64_t gComponentSequence = 0;

class WorldInternal {
public:
    explicit WorldInternal(World& world);
    ~WorldInternal();
    WorldInternal(const WorldInternal&) = delete;
    WorldInternal& operator=(const WorldInternal&) = delete;

    static WorldInternal& Of(World& world) { return *world.mInternal; }
    static WorldInternal& Current() { return Of(World::Current()); }

    // Hierarchy. Reparent moves go under parent (or to its scene's roots), without touching pose or
    // activity.
    void RefreshActive(GameObject* root);
    void Reparent(GameObject* go, GameObject* parent);
    void AddToScene(std::unique_ptr<GameObject> go, Scene* scene);
    // For a root whose objects all read `scene` already.
    void AddRootToScene(std::unique_ptr<GameObject> go, Scene* scene);
    std::unique_ptr<GameObject> DetachFromParent(GameObject* go);
    void AttachComponent(GameObject* go, std::unique_ptr<Component> c);
    // When the caller knows the component's type already.
    void AttachComponent(GameObject* go, std::unique_ptr<Component> c, const ComponentType& type) {
        ++mTreeEdits;
        AttachCopiedPart(go, std::move(c), type.HookMask());
    }
    // A copy's part (CopyTree): its hook bits are the original's; the copy counts one tree edit.
    void AttachCopiedPart(GameObject* go, std::unique_ptr<Component> c, uint8_t hooks) {
        c->mGameObject = go;
        c->mSequence = ++gComponentSequence;
        c->mHooks = hooks;
        go->mComponents.push_back(std::move(c));
    }
    // A new inactive object under parent, or a root of scene; no hook runs.
    GameObject* CreateObjectIn(std::string name, Scene* scene, GameObject* parent);
    // Activates freshly built roots as one batch: creation hooks in execution order across them all.
    void ActivateRoots(const std::vector<GameObject*>& roots);
    void RunAwakeEnableBatch(std::vector<Component*>& batch) { RunAwakeEnable(batch); }
    void OnComponentEnabledChanged(Component* c);
    void ForgetComponent(Component* c);

    // Copies (GameObject.cpp). CopyTree: a copy of original (children, components, registered
    // fields, remapped references) that belongs to no scene yet; no hook runs.
    GameObject* InstantiateTree(const GameObject* original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation, bool worldPositionStays);
    class TreeCopy;
    GameObject* CloneTree(const GameObject* src, TreeCopy& copy, std::string_view nameSuffix,
                          bool parentActive);
    // The copy's root is named after the original with `rootSuffix` appended; every copied object
    // reads `scene` as its scene (the caller adds the root to it).
    // With `activated`, the copy is marked active as CollectActivated would mark it once placed
    // under an active parent, and the parts whose creation hooks are to run are listed there.
    // `inHookOrder` receives whether `activated` came out in hook order already.
    std::unique_ptr<GameObject> CopyTree(const GameObject* original, std::string_view rootSuffix = {},
                                         Scene* scene = nullptr, std::vector<Component*>* activated = nullptr,
                                         bool* inHookOrder = nullptr);
    GameObject* FindPrototype(const std::string& name) const;
    void AddPrototype(const std::string& name, GameObject* prototype);
    // Templates refused for a content bound stay refused for the world (no rebuild on every use).
    bool IsRefusedTemplate(const std::string& name) const { return mRefusedTemplates.count(name) > 0; }
    void RefuseTemplate(const std::string& name) { mRefusedTemplates.insert(name); }
    void ForgiveTemplate(const std::string& name) { mRefusedTemplates.erase(name); }

    // Destroy.
    void RequestDestroy(Object* o, float delay);
    void DestroyNow(Object* o);
    void DestroySceneObjects(Scene* scene);

    // Routines and invokes of the world's components.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineHandle handle);
    void StopRoutines(Component* owner);
    void AddInvoke(Component* c, std::string method, float delay, float repeat);
    void CancelInvokes(Component* c, std::string_view method, bool all);
    bool HasInvoke(const Component* c, std::string_view method, bool all) const;
    RoutineScheduler& Scheduler() { return mScheduler; }

private:
    friend class World;

    struct UpdateList {
        std::vector<Component*> items;
        size_t holes = 0;
        bool unsorted = false;
        size_t inOrder = 0;  // items before it were in hook order at the last tidy
    };
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    // An object of a sweep and the list it leaves, ordered by list, then address.
    struct DoomedEntry {
        ObjectList* list;
        GameObject* go;
        bool operator<(const DoomedEntry& o) const { return list != o.list ? list < o.list : go < o.go; }
    };

    // World's side (World.cpp).
    Scene* CreateScene(const std::string& name, int buildIndex);
    bool UnloadSceneNow(Scene* scene);
    size_t ObjectCount() const;
    void Step(float dt);
    void TearDown();

    void RunPendingStarts();
    void CollectActivated(GameObject* g, std::vector<Component*>& batch);
    // One object of CollectActivated (its children aside).
    void ActivateParts(GameObject* g, std::vector<Component*>& batch);
    // One part of an object just marked active: listed when it has creation hooks, else awake,
    // enabled and started right here.
    void ActivatePart(Component* c, std::vector<Component*>& batch) {
        constexpr uint8_t kListed = ComponentType::kAwakeOrEnable | ComponentType::kStartOrUpdate;
        if (c->mHooks & kListed) {
            batch.push_back(c);
            return;
        }
        c->mAwakeCalled = true;
        if (c->mEnabled && !c->mEnableCalled && !mTearingDown) {
            c->mEnableCalled = true;
            c->mStartCalled = true;
        }
    }
    void CollectDeactivated(GameObject* g, std::vector<Component*>& listed);
    static void PrefetchParts(const GameObject* g);
    // The memory a destroy's walk reads next, asked for ahead of it. A copy's objects and parts lie
    // in creation order, which is the walk's order (ObjectPool.h): objects upwards, their small
    // lists downwards. Two streams, so a subtree made elsewhere (a prop made at its start) does not
    // restart the copy's; they carry on from one root to the next, made after it.
    struct ReadAhead {
        uintptr_t up[2] = {};
        void Reach(const GameObject* g);
    };
    // CollectDeactivated over a whole hierarchy being destroyed, which also lists the parts with an
    // OnDestroy to run or something to forget and counts the objects and parts.
    void CollectDoomed(GameObject* root, std::vector<Component*>& listed, std::vector<Ref<Component>>& parts,
                       size_t& count);
    // Asked of every part destroyed: the tests are or-ed without branches (usually all false).
    static bool ToForget(const Component* c) {
        return (c->mAwakeCalled & ((c->mHooks & ComponentType::kOnDestroy) != 0)) | NeedsForget(c);
    }
    static bool NeedsForget(const Component* c) {
        // A slot is -1 outside its list: the three and-ed are negative unless it is in one.
        return (c->mRoutineCount > 0) | c->mHasInvokes | c->mStartQueued |
               ((c->mUpdateSlot & c->mLateSlot & c->mFixedSlot) >= 0);
    }
    // inHookOrder: the batch is known to be in hook order already (a fresh copy's), not sorted again.
    void RunAwakeEnable(std::vector<Component*>& batch, bool inHookOrder = false);
    void DisableHierarchy(GameObject* root);
    void RunDisableHooks(std::vector<Component*>& listed);
    void LeaveUpdateLists(Component* c) {
        if ((c->mUpdateSlot & c->mLateSlot & c->mFixedSlot) >= 0) LeaveListedUpdateLists(c);  // in one
    }
    void LeaveListedUpdateLists(Component* c);
    void RunDestroys();
    void DestroyGameObjectNow(GameObject* go);
    // Disable and destroy hooks of a hierarchy; false when a hook destroyed it already. `objects`
    // receives how many objects and components it holds.
    bool PrepareDestroy(GameObject* go, size_t* objects = nullptr);
    void SweepDoomed(std::vector<Ref<GameObject>>& doomed);
    static void AddTo(UpdateList& l, Component* c, int Component::*slot);
    static void RemoveFrom(UpdateList& l, Component* c, int Component::*slot);
    static void Tidy(UpdateList& l, int Component::*slot);
    template <class F>
    static void Run(UpdateList& l, int Component::*slot, const char* hook, F call);

    World& mWorld;
    std::vector<std::unique_ptr<Scene>> mScenes;
    std::unique_ptr<Scene> mPersistent;
    std::unique_ptr<Scene> mTemplates;
    Scene* mActive = nullptr;
    std::unordered_map<std::string, Ref<GameObject>> mPrototypes;
    std::unordered_set<std::string> mRefusedTemplates;
    World* mPrevious = nullptr;
    bool mTearingDown = false;
    bool mStepping = false;
    double mAccumulator = 0;
    uint64_t mLoadCounter = 0;

    UpdateList mUpdate, mLate, mFixed;
    std::vector<Ref<Component>> mStartQueue;
    std::vector<std::vector<Component*>> mSpareLists;
    std::vector<std::vector<Ref<Component>>> mSpareRefs;
    // The destroy pass's lists, kept from frame to frame.
    std::vector<std::vector<PendingDestroy>> mSpareDestroys;
    std::vector<std::vector<Ref<GameObject>>> mSpareDoomed;
    std::vector<std::vector<DoomedEntry>> mSpareDoomedEntries;
    std::vector<std::vector<std::unique_ptr<GameObject>>> mSpareGraves;
    ReadAhead mReadAhead;
    std::vector<GameObject*> mDoomedWalk;
    std::vector<PendingDestroy> mDestroys;
    // Moves of objects, parts added or removed, activations: a destroy's walk made before its
    // OnDisable hooks stands while this is unchanged.
    uint64_t mTreeEdits = 0;
    double mTime = 0, mUnscaledTime = 0, mFixedTime = 0;
    RoutineScheduler mScheduler;
};

}  // namespace engine
