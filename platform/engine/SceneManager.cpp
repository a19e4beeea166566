/*
 * Queues scene loads and unloads for the current World and carries them out in its frame.
 * LoadScene, LoadSceneAsync and UnloadSceneAsync append an operation to the shared state;
 * StepQueue later sorts the queue, reads scene texts and activates or unloads. LoadSceneNow and
 * LoadSceneFromText skip the queue and go straight to Activate, which creates the scene, clears
 * the others for a single load, builds the objects and raises the events. The build list sits in
 * the same state and is read on first need.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/ContentLoader.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldInternal.h"
#include "platform/engine/io/Paths.h"

namespace engine {

struct SceneManagerState {
    std::vector<std::shared_ptr<AsyncOperation>> ops;
    std::vector<std::string> build;
    bool buildRead = false;
    uint64_t seq = 0;
};

namespace {

SceneManagerState& State() {
    return World::Current().Service<SceneManagerState>();
}

void ReadBuildList(SceneManagerState& s) {
    if (s.buildRead) return;
    // Set before the file is opened, so a missing or malformed list is not tried again on each
    // lookup; the list then stays empty unless SetBuildScenes fills it.
    s.buildRead = true;
    std::string text;
    std::string path = Paths::ContentDir() + "/scenes/build.json";
    nlohmann::json doc;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            DT_LOG_DEBUG("SceneManager: no build list at {}", path);
            return;
        }
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
        std::fclose(f);
    }
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        DT_LOG_ERROR("SceneManager: {} is not a build list (expected {{\"scenes\": [names]}})", path);
        return;
    }
    for (auto& n : doc["scenes"]) {
        // A skipped entry takes no index: from ["A", 5, "B"], B gets index 1.
        if (n.is_string() && Content::IsValidName(n.get<std::string>()))
            s.build.push_back(n.get<std::string>());
        else
            DT_LOG_ERROR("SceneManager: {}: bad scene name in the build list (skipped)", path);
    }
}

Scene* SceneFromHandle(uint64_t slot, uint64_t gen) {
    return static_cast<Scene*>(Object::Resolve(uint32_t(slot), uint32_t(gen)));
}

Scene* Activate(const std::string& name, const std::string& text, const std::string& label,
                LoadSceneMode mode) {
    World& w = World::Current();
    Scene* previousActive = w.ActiveScene();
    // The new scene exists before any other is unloaded, because the World won't unload its last
    // loaded scene.
    Scene* scene = w.CreateScene(name, SceneManager::GetBuildIndex(name));
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : w.LoadedScenes()) {
            if (s == scene) continue;
            w.UnloadSceneNow(s);
        }
        w.SetActiveScene(scene);
    }
    std::vector<GameObject*> roots = ContentLoader::Build(text, label.empty() ? name : label, scene);
    WorldInternal::Of(w).ActivateRoots(roots);
    SceneManager::sceneLoaded.Raise(scene, mode);
    if (w.ActiveScene() != previousActive) {
        auto loaded = w.LoadedScenes();
        // previousActive may point to a destroyed scene here, so it is only compared by address,
        // and reported as null when no longer loaded.
        bool stillLoaded = std::find(loaded.begin(), loaded.end(), previousActive) != loaded.end();
        SceneManager::activeSceneChanged.Raise(stillLoaded ? previousActive : nullptr, w.ActiveScene());
    }
    return scene;
}

}  // namespace

void SceneManager::Finish(AsyncOperation& op) {
    // The fields are final before the event, so a completed listener already sees isDone() true.
    // Failed loads end here too, with scene() still null.
    op.mStage = AsyncOperation::Stage::Done;
    op.mProgress = 1.f;
    op.mDone = true;
    op.completed.Raise(&op);
}

void SceneManager::StepQueue() {
    auto& s = World::Current().Service<SceneManagerState>();
    if (s.ops.empty()) return;
    // Works on a copy, since listeners and scene hooks may queue operations while this loop runs;
    // those wait for the next step, and the shared pointers keep each operation alive.
    auto ops = s.ops;
    // Higher priority first, then queue order: priorities 0, 5, 0 with sequence 1, 2, 3 run as 2,
    // 1, 3. Sorting on each step lets a caller change the priority while an operation waits.
    std::stable_sort(ops.begin(), ops.end(), [](auto& a, auto& b) {
        return a->priority != b->priority ? a->priority > b->priority : a->mSeq < b->mSeq;
    });
    bool blocked = false;
    for (auto& op : ops) {
        // Reading comes before the blocked check, so a load behind a held one still reaches 0.9.
        // With A held and B behind it, both are read in this step, but B stays Ready until A no
        // longer holds it.
        if (op->mStage == AsyncOperation::Stage::Queued) {
            if (op->mKind == AsyncOperation::Kind::Load) {
                if (!Content::Read(ContentKind::Scene, op->mName, op->mText, &op->mLabel)) {
                    DT_LOG_ERROR("Scene '{}' couldn't be loaded: it is not in the content or a loaded bundle",
                                 op->mName);
                    Finish(*op);
                    continue;
                }
                op->mProgress = 0.9f;
            }
            op->mStage = AsyncOperation::Stage::Ready;
        }
        if (op->mStage != AsyncOperation::Stage::Ready || blocked) continue;
        if (op->mKind == AsyncOperation::Kind::Unload) {
            World& w = World::Current();
            Scene* scene = nullptr;
            for (Scene* sc : w.LoadedScenes())
                if (sc->name == op->mName) scene = sc;
            if (scene) {
                Scene* before = w.ActiveScene();
                if (w.UnloadSceneNow(scene) && before == scene)
                    SceneManager::activeSceneChanged.Raise(nullptr, w.ActiveScene());
            }
            Finish(*op);
            continue;
        }
        if (!op->allowSceneActivation) {
            blocked = true;  // later operations wait behind a held one
            continue;
        }
        std::string text = std::move(op->mText);
        Scene* scene = Activate(op->mName, text, op->mLabel, op->mMode);
        // Slot and generation are kept instead of the pointer, so scene() can read null after the
        // scene is unloaded. They are set before Finish so that completed listeners can use
        // scene().
        op->mScene = scene->Slot();
        op->mSceneGen = scene->Generation();
        Finish(*op);
    }
    // Erases finished operations from the live list, not the sorted copy, so held ones and those
    // queued during the loop stay.
    auto& live = World::Current().Service<SceneManagerState>().ops;
    live.erase(std::remove_if(live.begin(), live.end(), [](auto& o) { return o->mDone; }), live.end());
}

Scene* AsyncOperation::scene() const {
    return mScene ? SceneFromHandle(mScene, mSceneGen) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto& s = State();
    // Only existence is checked here; the text is read in StepQueue, where a load whose content
    // has gone since then finishes without a scene.
    if (!Content::Has(ContentKind::Scene, name)) {
        DT_LOG_ERROR("Scene '{}' couldn't be loaded: it is not in the content or a loaded bundle", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->mName = name;
    op->mMode = mode;
    op->mSeq = ++s.seq;
    s.ops.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = GetBuildSceneName(buildIndex);
    if (name.empty()) {
        DT_LOG_ERROR("Scene with build index {} couldn't be loaded: not in the build list", buildIndex);
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Priority 1048576 puts the load ahead of operations at the default 0, even held ones queued
    // earlier. A null operation was already logged.
    if (auto op = LoadSceneAsync(name, mode)) op->priority = 1 << 20;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (auto op = LoadSceneAsync(buildIndex, mode)) op->priority = 1 << 20;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto& s = State();
    if (!GetSceneByName(name)) {
        DT_LOG_ERROR("Unloading scene '{}': it is not loaded", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->mKind = AsyncOperation::Kind::Unload;
    op->mName = name;
    op->mSeq = ++s.seq;
    s.ops.push_back(op);
    return op;
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    State();
    std::string text, label;
    if (!Content::Read(ContentKind::Scene, name, text, &label)) {
        DT_LOG_ERROR("Scene '{}' couldn't be loaded: it is not in the content or a loaded bundle", name);
        return nullptr;
    }
    return Activate(name, text, label, mode);
}

Scene* SceneManager::LoadSceneFromText(const std::string& name, const std::string& text, LoadSceneMode mode,
                                       const std::string& label) {
    State();
    return Activate(name, text, label, mode);
}

Scene* SceneManager::GetActiveScene() {
    return World::Current().ActiveScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    World& w = World::Current();
    Scene* before = w.ActiveScene();
    if (!w.SetActiveScene(scene)) return false;
    if (before != scene) activeSceneChanged.Raise(before, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : World::Current().LoadedScenes())
        if (s->name == name) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) {
    // Scenes outside the build list carry -1, so the index >= 0 test keeps a lookup of -1 from
    // matching one.
    for (Scene* s : World::Current().LoadedScenes())
        if (s->buildIndex() == index && index >= 0) return s;
    return nullptr;
}

int SceneManager::sceneCount() {
    return int(World::Current().LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto scenes = World::Current().LoadedScenes();
    if (index < 0 || index >= int(scenes.size())) {
        DT_LOG_ERROR("GetSceneAt: index {} out of range", index);
        return nullptr;
    }
    return scenes[index];
}

void SceneManager::SetBuildScenes(std::vector<std::string> names) {
    auto& s = State();
    s.build = std::move(names);
    // Marks the list as read so that build.json isn't added on top of the names set here.
    s.buildRead = true;
}

int SceneManager::sceneCountInBuildSettings() {
    auto& s = State();
    ReadBuildList(s);
    return int(s.build.size());
}

int SceneManager::GetBuildIndex(const std::string& name) {
    auto& s = State();
    ReadBuildList(s);
    auto it = std::find(s.build.begin(), s.build.end(), name);
    // Duplicates give the first position: a list of A, B, A gives 0 for A, 1 for B and -1 for C.
    return it == s.build.end() ? -1 : int(it - s.build.begin());
}

std::string SceneManager::GetBuildSceneName(int index) {
    auto& s = State();
    ReadBuildList(s);
    return index >= 0 && index < int(s.build.size()) ? s.build[index] : std::string();
}

}  // namespace engine
