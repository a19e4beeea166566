/*
 * Sets up a scene's name, content path and flags, and hands out its root objects as plain pointers
 * that the scene still owns.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace engine {

Scene::Scene(std::string sceneName, int buildIndex, bool live) : mBuildIndex(buildIndex), mLive(live) {
    name = std::move(sceneName);
    mPath = "scenes/" + name + ".json";
}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(mRoots.size());
    for (auto& r : mRoots) out.push_back(r.get());
    return out;
}

}  // namespace engine
