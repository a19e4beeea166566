#include "core/GameDataContentManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/net/BundleCache.h"

namespace dt {

void GameDataContentManager::Reflect(engine::TypeBuilder<GameDataContentManager>& t) {
    t.Message("DeletePreference", &GameDataContentManager::DeletePreference);
    t.Message("DeleteCashe", &GameDataContentManager::DeleteCashe);
}

void GameDataContentManager::DeletePreference() {
    engine::PlayerPrefs::DeleteAll();
    // Written now, so a reset is not undone by a later kill of the app.
    engine::PlayerPrefs::Save();
}

void GameDataContentManager::DeleteCashe() {
    if (!engine::BundleCache::ClearCache())
        engine::Log::Warning("GameDataContentManager: the bundle cache was not cleared");
}

}  // namespace dt
