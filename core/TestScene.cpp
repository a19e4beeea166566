/*
 * Start requests the four loads without waiting for them, then activates the HUD if its reference
 * is set.
 */
#include "core/TestScene.h"

#include "platform/engine/SceneManager.h"

namespace dt {

void TestScene::Reflect(engine::TypeBuilder<TestScene>& t) {
    t.Field("hudCanvas", &TestScene::hudCanvas);
}

void TestScene::Start() {
    for (int index = 1; index <= 4; ++index)
        engine::SceneManager::LoadSceneAsync(index, engine::LoadSceneMode::Additive);
    if (engine::GameObject* hud = hudCanvas.Get()) hud->SetActive(true);
}

}  // namespace dt
