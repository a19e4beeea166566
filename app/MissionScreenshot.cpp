/*
 * Walks the game through its own screens to a chosen moment, one small step per frame. AfterFrame
 * looks at the current UI state, and each step returns false until the game has reached what it
 * needs, then acts and moves mStep on. The hud path ends after the first node, the scope path
 * stays in the aiming step, and only killcam goes on to shoot. The steps share mWait as their
 * frame counter, so a step that counts afresh needs it set back to zero first.
 */
#include "app/MissionScreenshot.h"

#include "core/UIMainMenu.h"
#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "gameplay/BulletTravel.h"
#include "gameplay/CamHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/ReachableLocation.h"
#include "gameplay/UmbrellaMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Slider.h"

namespace dt::dev {

namespace {

constexpr float kScopeValue = 0.6f;
constexpr int kShotSpacing = 30;      // frames between two taps of the shoot button
constexpr float kFreezeAtWay = 0.7f;  // share of the bullet's way to the head

// The rig turned onto the boss's head, as a drag of the player's finger would turn it.
void AimAtBoss() {
    // Does nothing while the rig or the head cannot be found, so it can be called every frame.
    CamHandler* rig = CamHandler::Instance();
    engine::GameObject* head = engine::GameObject::Find("Boss/Head_J");
    if (rig && head) rig->transform()->LookAt(head->transform()->position());
}

}  // namespace

bool MissionScreenshot::AfterFrame() {
    if (mFrozen) return true;
    if (mMode.empty() || mStep == Step::Done) return false;
    StateController* controller = StateController::Instance();
    const StateInfo* state = controller ? controller->CurrentState() : nullptr;
    if (!state) return false;
    // Any other non-empty mode takes the hud path at the first node.
    const bool scoped = mMode == "scope" || mMode == "killcam";
    switch (mStep) {
        case Step::Menu: {
            if (state != &UIScreenState::MainHome) return false;
            auto* menu = engine::FindObjectOfType<UIMainMenu>();
            // The counter comes last in the condition, so it rises only on frames where the menu
            // exists and accepts input. The press falls on the 120th such frame.
            if (!menu || !menu->GetCanvasGroupInteractableStatus() || ++mWait < 120)
                return false;  // past its enter
            engine::Log::Info("dorvan: screenshot run presses PLAY");
            menu->OnInGameClick();
            mStep = Step::AtFirstNode;
            return false;
        }
        case Step::AtFirstNode:
            if (state != &UIScreenState::HUD || !HeroAnimData::IsInAimState()) return false;
            if (!scoped) {
                if (auto* arrow = engine::GameObject::Find("Navigation/Gap/Arrow"))
                    if (auto* tap = arrow->GetComponent<ReachableLocationArrow>()) tap->OnMouseUpAsButton();
                mStep = Step::Done;
                return false;
            }
            UmbrellaMenu::OnUmbrellaButtonClickedEvent.Raise(WeaponType::Gun, kNoWeaponSubType);
            mStep = Step::DrawGun;
            return false;
        case Step::DrawGun: {
            if (!FpsHandler::IsFirstPersonViewOn()) return false;
            auto* hud = engine::FindObjectOfType<InGameHudManager>();
            if (engine::ui::Slider* slider = hud ? hud->_ScopeSlider.Get() : nullptr)
                slider->SetValue(kScopeValue);
            mStep = Step::Scoped;
            // mWait still holds the menu's 120 here. Without the reset, killcam would pass its
            // 60-frame aiming wait on the first scoped frame.
            mWait = 0;
            return false;
        }
        case Step::Scoped:
            AimAtBoss();
            // Only killcam counts, leaving on its 61st frame here. In scope mode the step never
            // ends, and the aim is renewed each frame.
            if (mMode == "killcam" && ++mWait > 60) {
                mStep = Step::Shooting;
                mWait = 0;
            }
            return false;
        case Step::Shooting: {
            AimAtBoss();
            auto* bullet = engine::FindObjectOfType<BulletTravel>();
            if (bullet && bullet->IsFlying()) {
                float way = glm::distance(bullet->StartPoint(), bullet->TargetPoint());
                float left = glm::distance(bullet->transform()->position(), bullet->TargetPoint());
                // Compares what is left with the remaining 30% of the way: on a 10 m shot the
                // bullet flies on until 3 m or less are left.
                if (left > way * (1 - kFreezeAtWay)) return false;
                engine::Log::Info("dorvan: screenshot run holds the kill-cam mid-flight");
                mFrozen = true;
                return true;
            }
            // Taps on the first frame and on every 30th after it (counts 0, 30, 60). A bullet in
            // flight returns earlier, so the count stands still meanwhile.
            if (mWait++ % kShotSpacing == 0)
                if (auto* button = engine::GameObject::Find("InGameHud(Clone)/HUDGroup/ShootButton"))
                    if (auto* hud = engine::FindObjectOfType<InGameHudManager>()) hud->cbClickButton(button);
            return false;
        }
        case Step::Done:
            return false;
    }
    return false;
}

}  // namespace dt::dev
