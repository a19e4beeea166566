// The small camera components of the mission scenes: BillBord keeps its object facing the
// gameplay camera; OrbitCamScript orbits a target by the pointer; StartScreenCamera announces its
// start and end; MeleeCamHandler is a melee camera that hides itself at start.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace engine {
class Camera;
}

namespace dt {

class BillBord : public engine::Component {
    ENGINE_COMPONENT(BillBord, engine::Component)
    static void Reflect(engine::TypeBuilder<BillBord>& t);
    engine::Ref<engine::Camera> mCamera;
    void OnEnable() override;
    void Update() override;
};

class OrbitCamScript : public engine::Component {
    ENGINE_COMPONENT(OrbitCamScript, engine::Component)
    static void Reflect(engine::TypeBuilder<OrbitCamScript>& t);
    engine::Ref<engine::Transform> _Target;
    float _Distance = 10;
    float mXDec = 0, mRDec = 0, mX = 0, mY = 0;
    void Update() override;
};

class StartScreenCamera : public engine::Component {
    ENGINE_COMPONENT(StartScreenCamera, engine::Component)
    static void Reflect(engine::TypeBuilder<StartScreenCamera>& t);
    enum class CamState : int { Start = 0, End = 1 };
    ENGINE_NESTED_ENUM(CamState, "Start", "End")
    static inline engine::Event<CamState> OnCameraStartEvent;
    void SetCamera();
    void HideCamera();
};

class MeleeCamHandler : public engine::Component {
    ENGINE_COMPONENT(MeleeCamHandler, engine::Component)
    static MeleeCamHandler* Instance() { return mInstance.Get(); }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<MeleeCamHandler> mInstance;
};

}  // namespace dt
