/*
 * Starts the engine's asynchronous load of one scene, taken by name from the build or from an
 * asset bundle. The concrete classes make their own checks and then hand over to
 * SceneLoadProcess::Start, which creates the engine operation. The bundle variant also settles a
 * missing scene name while it is constructed, so the name is fixed before Start runs.
 */
#include "core/lumaro/SceneLoadProcess.h"

#include "core/lumaro/BundleManager.h"
#include "core/lumaro/Utility.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/AssetBundle.h"

namespace dt {

void SceneLoadProcess::Start() {
    if (mSceneName.empty()) {
        DT_LOG_ERROR("SceneLoadProcess: no scene to load");
    } else {
        mOperation = Wrap(engine::SceneManager::LoadSceneAsync(mSceneName, mMode));
    }
    // Runs on the error path too; with a scene name, the operation is already stored by then.
    LoadProcess::Start();
}

BuildSceneLoadProcess::BuildSceneLoadProcess(std::string sceneName_, engine::LoadSceneMode mode_)
    : SceneLoadProcess(std::move(sceneName_), mode_) {}

void BuildSceneLoadProcess::Start() {
    if (StartedBefore("BuildSceneLoadProcess")) return;
    SceneLoadProcess::Start();
}

ActualBundleSceneLoadProcess::ActualBundleSceneLoadProcess(const std::string& assetBundleName_,
                                                           std::string sceneName_,
                                                           engine::LoadSceneMode mode_)
    : ActualBundleSceneLoadProcess(
          BundleManager::Instance() ? BundleManager::Instance()->GetLoadedBundle(assetBundleName_) : nullptr,
          std::move(sceneName_), mode_) {
    // The delegated constructor can name the bundle only when it was found. Setting the requested
    // name here lets the error in Start report it even when the lookup gave null.
    mBundleName = assetBundleName_;
}

ActualBundleSceneLoadProcess::ActualBundleSceneLoadProcess(std::shared_ptr<engine::AssetBundle> assetBundle_,
                                                           std::string sceneName_,
                                                           engine::LoadSceneMode mode_)
    : SceneLoadProcess(std::move(sceneName_), mode_), mAssetBundle(std::move(assetBundle_)) {
    if (mAssetBundle) mBundleName = mAssetBundle->name();
    // Keeps only the bare file name: a first scene path of "Scenes/Arena.unity" gives "Arena".
    // Without a bundle the name stays empty.
    if (mSceneName.empty() && mAssetBundle)
        mSceneName = Utility::FileNameWithoutExtension(mAssetBundle->FirstScenePath());
}

void ActualBundleSceneLoadProcess::Start() {
    if (StartedBefore("ActualBundleSceneLoadProcess")) return;
    if (!mAssetBundle || !mAssetBundle->isLoaded()) {
        // Without the bundle the engine cannot find the scene: the load never completes.
        DT_LOG_ERROR("ActualBundleSceneLoadProcess: bundle '{}' is not loaded; scene '{}' cannot load",
                     mBundleName, mSceneName);
        LoadProcess::Start();
        return;
    }
    SceneLoadProcess::Start();
}

}  // namespace dt
