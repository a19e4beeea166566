// HeroScript's views: the switch to the first-person rig and back, the crouch it closes into, and
// the win celebration with the camera rig told of every change of the hero's state.
#include "data/HeroIndividualData.h"
#include "gameplay/BulletTravel.h"
#include "gameplay/CamHandler.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "gameplay/WinCamHandler.h"
#include "platform/engine/Random.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

bool HeroScript::IsInFirstPersionView() const {
    return FpsHandler::IsFirstPersonViewOn();
}

// Does nothing once the mission is decided. GoToThirdPersonView only switches the model's object
// back on and leaves the camera alone, so the way back needs the camera changed elsewhere.
void HeroScript::cbGoToFirstPersonView() {
    MissionManager* rules = MissionManagerRef();
    if (rules && rules->GameOver()) return;
    if (CamHandler* cam = CamHandler::Instance()) cam->SetFirstPersonView();
    if (HeroIndividualData* model = Model()) model->gameObject()->SetActive(false);
}

void HeroScript::GoToThirdPersonView() {
    if (HeroIndividualData* model = Model()) model->gameObject()->SetActive(true);
}

// The side flag is written on each crouch, and a hero with no navigation handler or no current
// location gets false, so a left crouch from an earlier spot does not linger.
void HeroScript::Crouch() {
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    if (engine::Animator* a = mAnim.Get()) {
        a->SetBool(HeroAnimData::PARAM_IS_LEFT_CROUCH, at && at->IsLeftCrouch());
        a->SetTrigger(HeroAnimData::TRIGGER_CROUCH);
    }
}

void HeroScript::GoToCelebrationMode() {
    DirectionalNavigationHandler* nav = DirNavHandler();
    // The half turn is applied on top of the location's own rotation: a location with a yaw of 90
    // degrees leaves the hero at 270. Without a location the hero keeps his rotation.
    if (ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr)
        transform()->SetRotation(at->transform()->rotation() * engine::Quaternion::Euler(0, 180, 0));
    if (auto* bullet = engine::FindObjectOfType<BulletTravel>(true))
        if (WinCamHandler* cam = bullet->BulletCam()) cam->gameObject()->SetActive(false);
    if (engine::Animator* a = mAnim.Get()) {
        // The random pick is written before the celebration flag, so the animator already holds it
        // when the flag goes up.
        a->SetInteger(HeroAnimData::PARAM_RANDOM, engine::Random::Range(0, 2));
        a->SetBool(HeroAnimData::PARAM_CELEBRATION, true);
    }
}

}  // namespace dt
