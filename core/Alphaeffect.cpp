/*
 * Runs a fade as a two-state switch: OnEnable and Back set the flag called, and Update turns it
 * into a rising or falling alpha each frame.
 */
#include "core/Alphaeffect.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace dt {

using engine::ui::CanvasGroup;

void Alphaeffect::Reflect(engine::TypeBuilder<Alphaeffect>& t) {
    t.Field("alphacount", &Alphaeffect::alphacount).Field("called", &Alphaeffect::called);
    t.Message("Back", &Alphaeffect::Back);
}

void Alphaeffect::Back() {
    called = false;
}

void Alphaeffect::OnEnable() {
    called = true;
}

void Alphaeffect::Update() {
    auto* group = GetComponent<CanvasGroup>();
    if (!group) return;
    // Scaled by frame time, so a 0.05 s frame moves alpha by 0.2.
    float step = kFadePerSecond * engine::Time::deltaTime;
    if (called) {
        group->SetAlpha(group->alpha() + step);
        return;
    }
    group->SetAlpha(group->alpha() - step);
    if (group->alpha() <= 0.f) gameObject()->SetActive(false);
}

void Alphaeffect::OnDisable() {
    // Alpha returns to 0 here so that the next enable fades in from nothing.
    if (auto* group = GetComponent<CanvasGroup>()) group->SetAlpha(0.f);
    called = false;
}

}  // namespace dt
