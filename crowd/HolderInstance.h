// HolderInstance: the kind of prop an NPC holds (read by the mission rules), with the small prop
// and bone markers beside it: Bones (the bone kinds), LocalTransform (a bone with its prop poses
// per holder type), Briefcase and Accessory (markers).
#pragma once

#include <optional>
#include <vector>

#include "gameplay/MissionManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace engine {
class Animator;
}

namespace dt {

class Bones : public engine::Component {
    ENGINE_COMPONENT(Bones, engine::Component)
    enum class BoneType : int { RHand = 0, LHand = 1, HeadJ = 2, RootJ = 3 };
    ENGINE_NESTED_ENUM(BoneType, "RHand", "LHand", "HeadJ", "RootJ")
};

class HolderInstance : public engine::Component {
    ENGINE_COMPONENT(HolderInstance, engine::Component)
    static void Reflect(engine::TypeBuilder<HolderInstance>& t);

    MissionManager::HolderType _HolderType = MissionManager::HolderType::None;
    glm::vec3 localPosition{0}, localRotation{0};

    MissionManager::HolderType HolderType() const { return _HolderType; }
    glm::vec3 LocalPosition() const { return localPosition; }
    glm::vec3 LocalRotation() const { return localRotation; }
    // A briefcase sets the animator flag "HavingBriefcase"; StopAnimation clears it.
    void StartAnimation(engine::Animator* animator_) const;
    void StopAnimation(engine::Animator* animator_) const;
};

class LocalTransform : public engine::Component {
    ENGINE_COMPONENT(LocalTransform, engine::Component)
    static void Reflect(engine::TypeBuilder<LocalTransform>& t);

    struct Transforms {
        MissionManager::HolderType holderType = MissionManager::HolderType::None;
        glm::vec3 localPosition{0}, localRotation{0};
        static void Reflect(engine::RecordBuilder<Transforms>& r);
    };

    Bones::BoneType _BoneType = Bones::BoneType::RHand;
    std::vector<Transforms> _LocalTransforms;

    Bones::BoneType BoneType() const { return _BoneType; }
    void SetBoneType(Bones::BoneType v) { _BoneType = v; }
    // The first pose for that holder type; null when the bone has none.
    const Transforms* GetTransform(MissionManager::HolderType holerType_) const;
};

class Briefcase : public engine::Component {
    ENGINE_COMPONENT(Briefcase, engine::Component)
};

class Accessory : public engine::Component {
    ENGINE_COMPONENT(Accessory, engine::Component)
    static void Reflect(engine::TypeBuilder<Accessory>& t);
    enum class Type : int { None = 0, Beard = 1, Glass = 2, Head = 3, Moustache = 4 };
    ENGINE_NESTED_ENUM(Type, "None", "Beard", "Glass", "Head", "Moustache")
    Type _Type = Type::None;
};

}  // namespace dt
