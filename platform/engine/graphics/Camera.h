// Camera: a perspective camera on its object's transform (looking along local +Z). The projection
// maths is CameraProjection, fed from the transform at each call; the aspect comes from the Screen.
// Camera::main() is the first enabled camera (in the order cameras were enabled) whose object is
// tagged "MainCamera", or null.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Maths.h"
#include "platform/engine/graphics/CameraProjection.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
ENGINE_ENUM(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

class Camera : public Component {
    ENGINE_COMPONENT(Camera, Component)
    static void Reflect(TypeBuilder<Camera>& t);

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // drawing order; higher draws later
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{49 / 255.f, 77 / 255.f, 121 / 255.f, 5 / 255.f};
    int cullingMask = -1;  // layers drawn and hit by pointer presses on colliders

    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The projection at the transform's current pose.
    CameraProjection projection() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const {
        return projection().WorldToScreenPoint(world);
    }
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const {
        return projection().WorldToViewportPoint(world);
    }
    glm::vec3 ViewportToWorldPoint(const glm::vec3& v) const { return projection().ViewportToWorldPoint(v); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& s) const { return projection().ScreenToWorldPoint(s); }
    glm::vec3 ScreenToViewportPoint(const glm::vec3& s) const {
        return projection().ScreenToViewportPoint(s);
    }
    glm::vec3 ViewportToScreenPoint(const glm::vec3& v) const {
        return projection().ViewportToScreenPoint(v);
    }
    Ray ScreenPointToRay(const glm::vec3& s) const { return projection().ScreenPointToRay(s); }
    Ray ViewportPointToRay(const glm::vec3& v) const { return projection().ViewportPointToRay(v); }

    void OnEnable() override;
    void OnDisable() override;
};

// Registers the Camera type. Safe to call more than once.
void RegisterCameraComponents();

}  // namespace engine
