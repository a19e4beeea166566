/*
 * Opens the debug console on demand and switches its pages. OpenWhenEnabled returns the registered
 * console or instantiates the template, while Awake and OnDestroy claim and release the shared
 * instance. cbChangeState keeps two references in step, the selected tab button and the visible
 * page, and each switch undoes the old selection before storing the new one.
 */
#include "core/DebugUtilityManager.h"

#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/io/Settings.h"

namespace dt {

void DebugUtilityManager::Reflect(engine::TypeBuilder<DebugUtilityManager>& t) {
    t.Field("_SelectionTabBarGO", &DebugUtilityManager::_SelectionTabBarGO)
        .Field("_CurrSelectedTabButton", &DebugUtilityManager::_CurrSelectedTabButton)
        .Field("_StatesContentGO", &DebugUtilityManager::_StatesContentGO)
        .Field("_LoggerContentGO", &DebugUtilityManager::_LoggerContentGO)
        .Field("_TerminalContentGO", &DebugUtilityManager::_TerminalContentGO)
        .Field("_GameDataContentGO", &DebugUtilityManager::_GameDataContentGO)
        .Field("mShowDebugUitilityWindow", &DebugUtilityManager::mShowDebugUitilityWindow);
    t.Message("cbChangeState", &DebugUtilityManager::cbChangeState);
}

void DebugUtilityManager::Awake() {
    ClaimInstance();
}

DebugUtilityManager* DebugUtilityManager::OpenWhenEnabled() {
    if (!engine::Settings::GetBool(kEnabledSetting)) return nullptr;
    // Checked before instantiating, because a second console would replace the one already open.
    if (DebugUtilityManager* open = Instance()) return open;
    engine::GameObject* go = engine::Instantiate(engine::TemplateRef{"DebugUtilityManager"});
    if (!go) return nullptr;  // the template store logged why
    go->name = "DebugUtilityManager";
    DebugUtilityManager* console = go->GetComponent<DebugUtilityManager>();
    if (!console) engine::Log::Error("DebugUtilityManager: the template has no console on its root");
    engine::Log::Info("DebugUtilityManager: the debug console is open (dev.debug_console)");
    return console;
}

void DebugUtilityManager::OnDestroy() {
    ReleaseInstance();
}

void DebugUtilityManager::cbChangeState(engine::GameObject* go) {
    if (!go) {
        engine::Log::Warning("DebugUtilityManager: tab switch without a tab object");
        return;
    }
    // The old button must be released before the reference is overwritten. Choosing the same tab
    // again enables its button and then disables it, so it ends up still selected.
    if (engine::ui::Button* previous = _CurrSelectedTabButton.Get()) previous->interactable = true;
    _CurrSelectedTabButton = go->GetComponent<engine::ui::Button>();
    if (engine::ui::Button* current = _CurrSelectedTabButton.Get()) current->interactable = false;

    // Hidden while the reference still points at the old page; after the assignment below it could
    // no longer be reached.
    if (engine::GameObject* shown = mCurrSelectedContentGO.Get()) shown->SetActive(false);

    // A string_view makes the comparisons below go by content, not by pointer.
    const std::string_view name = go->name;
    if (name == DebugState::STATES)
        mCurrSelectedContentGO = _StatesContentGO;
    else if (name == DebugState::LOGGER)
        mCurrSelectedContentGO = _LoggerContentGO;
    else if (name == DebugState::TERMINAL)
        mCurrSelectedContentGO = _TerminalContentGO;
    else if (name == DebugState::GAME_DATA)
        mCurrSelectedContentGO = _GameDataContentGO;
    else if (name == DebugState::NONE)
        mCurrSelectedContentGO = nullptr;

    // With an unknown name the reference is unchanged, so the page hidden above is shown again.
    // "None" has emptied it, so no page appears.
    if (engine::GameObject* chosen = mCurrSelectedContentGO.Get()) chosen->SetActive(true);
}

}  // namespace dt
