// SceneInfoItem: one scene of a scene group: a scene of the build, or a scene inside an asset
// bundle. A bundle item without a scene name stands for the bundle's first scene.
#pragma once

#include <string>

namespace dt {

class SceneInfoItem {
public:
    SceneInfoItem(std::string sceneName_, bool isBundleScene_, std::string bundleName_)
        : mSceneName(std::move(sceneName_)),
          mIsBundleScene(isBundleScene_),
          mBundleName(std::move(bundleName_)) {}

    const std::string& SceneName() const { return mSceneName; }
    bool IsBundleScene() const { return mIsBundleScene; }
    const std::string& BundleName() const { return mBundleName; }

private:
    std::string mSceneName;
    bool mIsBundleScene;
    std::string mBundleName;
};

}  // namespace dt
