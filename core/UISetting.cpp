/*
 * Both ways out lead to MainHome: the button starts the exit itself, while BackState only names
 * the target.
 */
#include "core/UISetting.h"

#include "core/UIScreenState.h"

namespace dt {

void UISetting::Reflect(engine::TypeBuilder<UISetting>& t) {
    t.Message("OnMainMenuClick", &UISetting::OnMainMenuClick);
}

void UISetting::OnMainMenuClick() {
    SetExitAnimation(&UIScreenState::MainHome);
}

const StateInfo* UISetting::BackState() {
    return &UIScreenState::MainHome;
}

}  // namespace dt
