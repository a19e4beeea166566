// World: every scene, object and routine of one run, and the frame loop. Creating a World makes it
// current (tests make one per case; destroying it destroys everything it holds, running OnDisable
// and OnDestroy). Without one, World::Current() creates a default world.
//
// One Step(dt), in this order:
//    1. Time advances (deltaTime = dt * timeScale, capped at maximumDeltaTime; frameCount + 1)
//    2. Phase::Input hooks, then ServicePump::RunAll (main-thread queue, web requests, ...)
//    3. Scene loads: queued loads and unloads make progress or activate (Awake/OnEnable inside)
//    4. Fixed steps while the accumulated scaled time allows (at most maximumDeltaTime a frame):
//       pending Starts, FixedUpdate, Phase::FixedStep hooks (physics)
//    5. Phase::PreUpdate hooks, pending Starts, Update
//    6. Invokes due, then routines waiting for a frame, seconds or a condition
//    7. Phase::PostUpdate hooks (animators, tweens)
//    8. Phase::PreLateUpdate hooks, LateUpdate, Phase::PostLateUpdate hooks (cameras, audio)
//    9. Phase::Render hooks
//   10. routines waiting for the end of the frame, then Phase::EndOfFrame hooks
//   11. deferred destroys that are due (OnDisable, OnDestroy, then the memory goes)
// Hooks of each phase run in ascending order, then registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {

class WorldInternal;

enum class Phase {
    Input,
    FixedStep,
    PreUpdate,
    PostUpdate,
    PreLateUpdate,
    PostLateUpdate,
    Render,
    EndOfFrame
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // One frame of `deltaSeconds` unscaled time.
    void Step(float deltaSeconds);

    // Hooks other modules plug into the frame. They are global (they outlive a World) and keyed by
    // name: adding a name again replaces it.
    static void AddPhaseHook(Phase phase, std::string name, std::function<void()> fn, int order = 0);
    static void RemovePhaseHook(const std::string& name);

    // Scenes. The active scene receives new objects. A scene made here is empty and loaded.
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    Scene* ActiveScene() const;
    bool SetActiveScene(Scene* scene);
    Scene* PersistentScene() const;
    // Loaded scenes in load order (the persistent scene is not among them).
    std::vector<Scene*> LoadedScenes() const;
    // Destroys every object of the scene now (hooks run) and removes it. The last loaded scene
    // cannot be unloaded. When the active scene goes, the earliest loaded remaining one becomes active.
    bool UnloadSceneNow(Scene* scene);
    // A detached scene for prototypes (templates): never live, never searched.
    Scene* TemplateStore() const;

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Modules that must act on a pause or quit whatever objects exist (saves flush there): run after
    // the components' OnApplicationPause(true) / OnApplicationQuit. Global and keyed by name.
    enum class AppEvent { Pause, Quit };
    static void AddApplicationHook(std::string name, std::function<void(AppEvent)> fn);
    // True while a World::Step runs (hooks, components and routines of a frame).
    static bool InFrame();

    // Per-world state of a module (created on first use, destroyed with the world after every
    // object), so module state resets with the world: World::Current().Service<MyState>().
    template <class T>
    T& Service() {
        auto it = mServices.find(std::type_index(typeid(T)));
        if (it == mServices.end())
            it = mServices.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>()))
                     .first;
        return *static_cast<T*>(it->second.get());
    }

    // Objects alive in this world (all scenes, persistent and template store included).
    size_t ObjectCount() const;

private:
    // The engine's own side: hierarchy, lifecycle, destroys, routines (WorldInternal.h).
    friend class WorldInternal;
    std::unique_ptr<WorldInternal> mInternal;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mServices;
};

}  // namespace engine
