// UIState: the behaviour on each state of the state controller's animator. Entering the state makes
// a copy of the state's screen template (a new root object in the active scene), stores it as the
// controller's CurrentUIScreenRef and raises OnStateChanged; leaving the state destroys the copy
// unless it already went with its scene. A state without a template makes no screen; the controller
// then turns input back on itself.
//
// In the controller's graph:  "behaviours": [{"type": "UIState", "fields": {"_Screen": "UIMainMenu"}}]
// (_Screen: the name of a template under templates/ whose root carries a UIScreen; empty for none).
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace dt {

class UIScreen;

class UIState : public engine::StateMachineBehaviour {
public:
    using StateAction = engine::Event<>;
    // Raised after a screen was made (when the list is not empty).
    static inline StateAction OnStateChanged;

    std::string _Screen;  // screen template name

    void OnStateEnter(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    void LoadFields(const nlohmann::json& fields) override;

    UIScreen* ScreenObj() const;

protected:
    engine::Ref<UIScreen> mScreenObj;
    engine::Ref<engine::GameObject> mScreenRoot;    // the copy, also when it lacks a UIScreen
    engine::Ref<engine::GameObject> mOutgoingRoot;  // the previous copy while the state re-enters itself
};

}  // namespace dt
