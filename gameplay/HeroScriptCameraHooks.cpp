// HeroScript's hooks into the gameplay camera rig and the kill-cam's bullet camera.
#include "gameplay/BulletTravel.h"
#include "gameplay/CamHandler.h"
#include "gameplay/HeroScript.h"
#include "gameplay/WinCamHandler.h"

namespace dt {

// Looks up the camera objects anew on every call and keeps no reference to them. When the handler,
// the bullet or the bullet's camera is absent, the call does nothing, so callers such as
// TrackState need no check of their own.
void HeroScript::TellCameraStateChanged() {
    if (CamHandler* cam = CamHandler::Instance()) cam->PlayerStateChanged();
}

void HeroScript::ResetCameraPanConstraint() {
    if (CamHandler* cam = CamHandler::Instance()) cam->ResetPanConstraint();
}

void HeroScript::CameraToFirstPersonView() {
    if (CamHandler* cam = CamHandler::Instance()) cam->SetFirstPersonView();
}

void HeroScript::KillCamCameraOff() {
    if (auto* bullet = engine::FindObjectOfType<BulletTravel>(true))
        if (WinCamHandler* cam = bullet->BulletCam()) cam->gameObject()->SetActive(false);
}

}  // namespace dt
