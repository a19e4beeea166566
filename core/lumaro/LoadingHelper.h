// LoadingHelper: two shortcuts over the bundle manager and the scene manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AssetBundleRequest;
class AsyncOperation;
}  // namespace engine

namespace dt {

class LoadingHelper {
public:
    // Starts loading the named asset of a bundle in the manager's bank; null when it is not there.
    static std::shared_ptr<engine::AssetBundleRequest> CreateLoadAssetReq(const std::string& bundleName_,
                                                                          const std::string& assetName_);
    // Unloads the active scene by its name, then starts an additive load of each scene with
    // activation held. The loads are returned so that the caller can allow their activation.
    static std::vector<std::shared_ptr<engine::AsyncOperation>> LoadMultipleScenesAdditive(
        const std::vector<std::string>& scenes_);
};

}  // namespace dt
