// TweenFedUI: fades the opacity of the interface group on its object from `_From` to `_To` along
// `_AnimationData` (the HUD's fade). Without `_PlayAutomatically` it disables itself at its first
// start and waits for Play.
#pragma once

#include "gameplay/CurveTween.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace dt {

class TweenFedUI : public CurveTween {
    ENGINE_COMPONENT(TweenFedUI, CurveTween)
    static void Reflect(engine::TypeBuilder<TweenFedUI>& t);

    float _From = 0, _To = 1;
    engine::AnimationCurve _AnimationData;

    void Awake() override;

protected:
    void WriteStartValue() override;
    void WriteValue(float t) override;
    float LoopRestartTime() const override;
    void StartWithoutPlaying() override { SetEnabled(false); }

private:
    engine::Ref<engine::ui::CanvasGroup> mCanvasGroup;
};

}  // namespace dt
