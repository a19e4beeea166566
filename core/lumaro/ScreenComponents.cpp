#include "core/lumaro/ScreenComponents.h"

#include "core/lumaro/AnimatedScreen.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/SceneTransitionState.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/UIDemoHUD.h"
#include "core/lumaro/UIHUD.h"
#include "core/lumaro/UIMainMenu.h"
#include "core/lumaro/UISetting.h"
#include "core/lumaro/UIState.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterScreenComponents() {
    engine::ComponentRegistry::Register<StateController>();
    engine::ComponentRegistry::Register<UIScreen>();
    engine::ComponentRegistry::Register<AnimatedScreen>();
    engine::ComponentRegistry::Register<UIMainMenu>();
    engine::ComponentRegistry::Register<UIDemoHUD>();
    engine::ComponentRegistry::Register<UIHUD>();
    engine::ComponentRegistry::Register<UISetting>();
    engine::StateMachineBehaviour::Register<UIState>("UIState");
    engine::StateMachineBehaviour::Register<SceneTransitionState>("SceneTransitionState");
    engine::StateMachineBehaviour::Register<AnimationState>("AnimationState");
}

}  // namespace dt
