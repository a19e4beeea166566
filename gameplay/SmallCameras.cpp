/*
 * BillBord and OrbitCamScript recompute their transform on each update from a camera or the
 * pointer, while StartScreenCamera and MeleeCamHandler mainly switch their object off and let
 * others know of them through an event or an instance.
 */
#include "gameplay/SmallCameras.h"

#include "gameplay/CamHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"

namespace dt {

void BillBord::Reflect(engine::TypeBuilder<BillBord>& t) {
    t.Field("mCamera", &BillBord::mCamera);
}

void BillBord::OnEnable() {
    // A camera set beforehand wins over the rig's; with no rig yet, the next enabling tries again.
    if (mCamera) return;
    if (CamHandler* rig = CamHandler::Instance()) mCamera = rig->CameraMain();
}

void BillBord::Update() {
    engine::Camera* cam = mCamera.Get();
    if (!cam) return;
    glm::quat r = cam->transform()->rotation();
    // Only the camera's rotation is used, so the object lies parallel to the view plane instead of
    // turning towards the camera's position.
    transform()->LookAt(transform()->position() + r * engine::Vector3::back, r * engine::Vector3::up);
}

void OrbitCamScript::Reflect(engine::TypeBuilder<OrbitCamScript>& t) {
    t.Field("_Target", &OrbitCamScript::_Target);
    t.Field("_Distance", &OrbitCamScript::_Distance);
}

void OrbitCamScript::Update() {
    glm::vec3 pointer = engine::Input::mousePosition();
    int w = engine::Screen::width(), h = engine::Screen::height();
    // The offsets run from about -0.5 to 0.5 across the screen, so the right edge gives a yaw of
    // 40 degrees and the top edge a pitch of -20.
    mXDec = (pointer.x - float(w / 2)) / float(w);
    mRDec = (pointer.y - float(h / 2)) / float(h);
    mX = 80 * mXDec;
    mY = -40 * mRDec;
    glm::quat rot = engine::Quaternion::Euler(mY, mX, 0);
    transform()->SetRotation(rot);
    glm::vec3 target = _Target ? _Target->position() : glm::vec3(0);
    // Backing off along the new rotation keeps the target in the centre of view; without a target
    // the orbit is about the world origin.
    transform()->SetPosition(rot * glm::vec3(0, 0, -_Distance) + target);
}

void StartScreenCamera::Reflect(engine::TypeBuilder<StartScreenCamera>& t) {
    t.Message("SetCamera", &StartScreenCamera::SetCamera);
    t.Message("HideCamera", &StartScreenCamera::HideCamera);
}

void StartScreenCamera::SetCamera() {
    if (!OnCameraStartEvent.IsEmpty()) OnCameraStartEvent.Raise(CamState::Start);
}

void StartScreenCamera::HideCamera() {
    if (!OnCameraStartEvent.IsEmpty()) OnCameraStartEvent.Raise(CamState::End);
    gameObject()->SetActive(false);
}

void MeleeCamHandler::Awake() {
    mInstance = this;
}

void MeleeCamHandler::Start() {
    // Awake has already stored the instance, so Instance() still finds the hidden object.
    gameObject()->SetActive(false);
}

void MeleeCamHandler::OnDestroy() {
    // A newer instance that has taken over is left in place.
    if (mInstance.Get() == this) mInstance = nullptr;
}

}  // namespace dt
