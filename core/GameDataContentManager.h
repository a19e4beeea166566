// GameDataContentManager: the console's game-data page; its two buttons reset the preferences
// (save files stay) and clear the download cache of asset bundles.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class GameDataContentManager : public engine::Component {
    ENGINE_COMPONENT(GameDataContentManager, engine::Component)
    static void Reflect(engine::TypeBuilder<GameDataContentManager>& t);

    // Every preference key becomes absent, on storage too.
    void DeletePreference();
    void DeleteCashe();
};

}  // namespace dt
