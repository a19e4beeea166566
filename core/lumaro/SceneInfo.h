// SceneInfo: a scene group, the ordered list of scenes that must be loaded while a screen state of
// the group is shown. Its first item is the scene loaded alone when the group is entered without
// the loading screen. Groups are compared by identity: states share a group when they point at the
// same SceneInfo object.
#pragma once

#include <string>
#include <vector>

#include "core/lumaro/SceneInfoItem.h"

namespace dt {

class SceneInfo {
public:
    SceneInfo() = default;
    SceneInfo(const SceneInfo&) = delete;  // identity matters: a copy would be another group
    SceneInfo& operator=(const SceneInfo&) = delete;

    const std::vector<SceneInfoItem>& SceneInfos() const { return mScenes; }

    SceneInfo& AddBuildScene(const std::string& sceneName_);
    // Bundle first, scene second; an empty scene name means the bundle's first scene.
    SceneInfo& AddBundleScene(const std::string& bundleName_, const std::string& sceneName_);
    SceneInfo& FlushScenes();

private:
    std::vector<SceneInfoItem> mScenes;
};

}  // namespace dt
