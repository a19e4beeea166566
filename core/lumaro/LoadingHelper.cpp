/*
 * Starts engine loads and returns at once with their operations; nothing here waits for them, so
 * the caller has to follow them to the end.
 */
#include "core/lumaro/LoadingHelper.h"

#include "core/lumaro/BundleManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/net/AssetBundle.h"

namespace dt {

std::shared_ptr<engine::AssetBundleRequest> LoadingHelper::CreateLoadAssetReq(const std::string& bundleName_,
                                                                              const std::string& assetName_) {
    BundleManager* manager = BundleManager::Instance();
    // A missing manager and a missing bundle both end as a null request.
    auto bundle = manager ? manager->GetLoadedBundle(bundleName_) : nullptr;
    return bundle ? bundle->LoadAssetAsync(assetName_) : nullptr;
}

std::vector<std::shared_ptr<engine::AsyncOperation>> LoadingHelper::LoadMultipleScenesAdditive(
    const std::vector<std::string>& scenes_) {
    // The unload is only started, and its operation is not returned to the caller.
    if (engine::Scene* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::UnloadSceneAsync(active->name);
    std::vector<std::shared_ptr<engine::AsyncOperation>> ops;
    for (const std::string& name : scenes_) {
        auto op = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        // A scene whose load cannot start is skipped, so the result may be shorter than scenes_
        // and positions need not match.
        if (!op) continue;
        op->allowSceneActivation = false;
        ops.push_back(std::move(op));
    }
    return ops;
}

}  // namespace dt
