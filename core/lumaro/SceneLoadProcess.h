// SceneLoadProcess: an asynchronous load of one scene by name, single or additive; a build scene
// (BuildSceneLoadProcess) or a scene inside a loaded asset bundle (ActualBundleSceneLoadProcess).
// Nothing loads before Start(); with activation held the load stops, loaded, at progress 1.
#pragma once

#include <memory>
#include <string>

#include "core/lumaro/LoadProcess.h"
#include "platform/engine/SceneManager.h"

namespace engine {
class AssetBundle;
}

namespace dt {

class SceneLoadProcess : public LoadProcess {
public:
    void Start() override;
    const std::string& SceneName() const { return mSceneName; }
    engine::LoadSceneMode Mode() const { return mMode; }

protected:
    SceneLoadProcess(std::string sceneName_, engine::LoadSceneMode mode_)
        : mSceneName(std::move(sceneName_)), mMode(mode_) {}

    std::string mSceneName;
    engine::LoadSceneMode mMode;
};

class BuildSceneLoadProcess : public SceneLoadProcess {
public:
    BuildSceneLoadProcess(std::string sceneName_, engine::LoadSceneMode mode_);
    void Start() override;
};

// A bundle scene loads by its name once the bundle is loaded (the bank makes its scenes known to
// the scene manager). An empty scene name means the bundle's first scene.
class ActualBundleSceneLoadProcess : public SceneLoadProcess {
public:
    // Looks the bundle up in BundleManager::Instance().
    ActualBundleSceneLoadProcess(const std::string& assetBundleName_, std::string sceneName_,
                                 engine::LoadSceneMode mode_);
    ActualBundleSceneLoadProcess(std::shared_ptr<engine::AssetBundle> assetBundle_, std::string sceneName_,
                                 engine::LoadSceneMode mode_);
    void Start() override;

private:
    std::shared_ptr<engine::AssetBundle> mAssetBundle;
    std::string mBundleName;
};

}  // namespace dt
