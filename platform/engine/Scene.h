// Scene: a set of root objects, loaded from content or created at run time. The World owns scenes;
// scenes own their root objects. Handles (Ref<Scene>) read null once a scene is unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"

namespace engine {

class GameObject;
// Owned objects in order: a scene's roots, an object's children.
using ObjectList = pool::List<std::unique_ptr<GameObject>>;

class Scene : public Object {
public:
    explicit Scene(std::string sceneName, int buildIndex = -1, bool live = true);
    ~Scene() override;

    std::string name;
    int buildIndex() const { return mBuildIndex; }
    const std::string& path() const { return mPath; }
    bool isLoaded() const { return mLoaded; }
    int rootCount() const { return int(mRoots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Live scenes run hooks; the template store and the persistent scene's kin are not "loaded".
    bool IsLive() const { return mLive; }

private:
    friend class WorldInternal;
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    ObjectList mRoots;
    int mBuildIndex;
    std::string mPath;
    bool mLoaded = true;
    bool mLive;
    uint64_t mLoadOrder = 0;
};

}  // namespace engine
