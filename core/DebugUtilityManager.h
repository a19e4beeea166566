// DebugUtilityManager: the developer console, a persistent overlay with four pages (device and
// frame-rate state, log, terminal, game data) chosen by a tab bar. Each tab button calls
// cbChangeState with its own object; the object's name picks the page (DebugState). The newest
// console wins: creating one destroys the object of the console registered before it.
//
// In the running game the console is a developer aid behind the setting "dev.debug_console":
// OpenWhenEnabled() (called once the start-up scene is loaded) makes it from its template.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/ui/Button.h"

namespace dt {

class DebugUtilityManager
    : public engine::Component,
      public engine::SceneSingleton<DebugUtilityManager,
                                    engine::SingletonPolicy{.claim = engine::SingletonClaim::LatestOnly,
                                                            .keep = engine::SingletonKeep::Always}> {
    ENGINE_COMPONENT(DebugUtilityManager, engine::Component)
    static void Reflect(engine::TypeBuilder<DebugUtilityManager>& t);

    struct DebugState {
        static constexpr const char* STATES = "States";
        static constexpr const char* LOGGER = "Logger";
        static constexpr const char* TERMINAL = "Terminal";
        static constexpr const char* GAME_DATA = "GameData";
        static constexpr const char* NONE = "None";
    };

    engine::Ref<engine::GameObject> _SelectionTabBarGO;  // kept as data
    engine::Ref<engine::ui::Button> _CurrSelectedTabButton;
    engine::Ref<engine::GameObject> _StatesContentGO;
    engine::Ref<engine::GameObject> _LoggerContentGO;
    engine::Ref<engine::GameObject> _TerminalContentGO;
    engine::Ref<engine::GameObject> _GameDataContentGO;
    engine::Ref<engine::GameObject> mCurrSelectedContentGO;
    bool mShowDebugUitilityWindow = false;  // kept as data

    static constexpr const char* kEnabledSetting = "dev.debug_console";
    // With the setting on: the console, made from the template "DebugUtilityManager" unless one
    // exists. Null with the setting off (or when the template cannot be made).
    static DebugUtilityManager* OpenWhenEnabled();

    // Tab switch; `go` is the tab button's own object. An unknown name keeps the page shown.
    void cbChangeState(engine::GameObject* go);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dt
