/*
 * Builds a scene list in call order through chainable calls; a build scene is stored with a false
 * flag and no bundle name.
 */
#include "core/lumaro/SceneInfo.h"

namespace dt {

SceneInfo& SceneInfo::AddBuildScene(const std::string& sceneName_) {
    mScenes.emplace_back(sceneName_, false, "");
    return *this;
}

SceneInfo& SceneInfo::AddBundleScene(const std::string& bundleName_, const std::string& sceneName_) {
    mScenes.emplace_back(sceneName_, true, bundleName_);
    return *this;
}

SceneInfo& SceneInfo::FlushScenes() {
    mScenes.clear();
    return *this;
}

}  // namespace dt
