#include "tests/support/Driver.h"

#include "platform/engine/EngineComponents.h"

namespace dttest {

Driver::Driver(engine::World& world) : mWorld(world), mUi([this] { Step(); }) {
    engine::RegisterEngineComponents();
}

bool Driver::LoadScene(const std::string& name, engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneNow(name, mode) != nullptr;
}

engine::Scene* Driver::LoadSceneText(const std::string& text, const std::string& name,
                                     engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneFromText(name, text, mode, name);
}

void Driver::Step(int frames) {
    for (int i = 0; i < frames; ++i) mWorld.Step(mDelta);
}

engine::GameObject* Driver::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::vector<engine::Scene*> scenes = mWorld.LoadedScenes();
    scenes.push_back(mWorld.PersistentScene());
    for (engine::Scene* s : scenes) {
        for (engine::GameObject* root : s->GetRootGameObjects()) {
            if (root->name != rootName) continue;
            if (slash == std::string_view::npos) return root;
            if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1)))
                return t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace dttest
