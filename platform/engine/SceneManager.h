// SceneManager: loads scenes by name or build index, single or additive, at once or over frames.
// Build scenes are listed in content/scenes/build.json ({"scenes": ["StartUp", ...]}; the index is
// the position). Other scenes (from bundles) load by name through their ContentSource.
//
// Rules:
// - LoadScene completes during the next frame's scene step (never inside the calling hook);
//   LoadSceneNow completes at once and is for drivers and tools outside the frame.
// - LoadSceneAsync returns an operation (null, logged, when the scene does not exist). It reads the
//   scene during the next frame (progress 0.9) and activates in that same step when
//   allowSceneActivation is set, else it holds at 0.9, not done, until allowed. Operations activate in
//   queue order by priority (higher first); a held operation holds the ones after it.
// - A single load destroys every object not in the persistent scene, then builds the new scene,
//   which becomes active. An additive load leaves the active scene as it is.
// - Unloading the active scene makes the earliest loaded remaining scene active. The last loaded
//   scene cannot be unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress() const { return mProgress; }
    bool isDone() const { return mDone; }
    bool allowSceneActivation = true;
    int priority = 0;
    // The scene built by a load (null until done, or when it failed).
    Scene* scene() const;
    Event<AsyncOperation*> completed;

private:
    friend class SceneManager;
    enum class Kind { Load, Unload } mKind = Kind::Load;
    enum class Stage { Queued, Ready, Done } mStage = Stage::Queued;
    std::string mName;
    LoadSceneMode mMode = LoadSceneMode::Single;
    std::string mText, mLabel;
    float mProgress = 0;
    bool mDone = false;
    uint64_t mScene = 0, mSceneGen = 0;
    uint64_t mSeq = 0;
};

class SceneManager {
public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Immediate; null (logged) when the scene is missing. Not for use inside hooks.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene from text (tests, tools, bundles that hold the text already).
    static Scene* LoadSceneFromText(const std::string& name, const std::string& text, LoadSceneMode mode,
                                    const std::string& label = "");

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByBuildIndex(int index);
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    // Build scenes: read from content/scenes/build.json on first use, or set here.
    static void SetBuildScenes(std::vector<std::string> names);
    static int sceneCountInBuildSettings();
    static int GetBuildIndex(const std::string& name);  // -1 when not a build scene
    static std::string GetBuildSceneName(int index);

    static inline Event<Scene*, LoadSceneMode> sceneLoaded;
    // Raised with the emptied scene just before its memory goes (the pointer is valid only then).
    static inline Event<Scene*> sceneUnloaded;
    // (previous active scene, or null when it was unloaded; new active scene)
    static inline Event<Scene*, Scene*> activeSceneChanged;

    // Runs queued operations; the World calls it once a frame (step 3 of the frame).
    static void StepQueue();

private:
    static void Finish(AsyncOperation& op);
};

}  // namespace engine
