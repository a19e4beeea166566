/*
 * Registers the serialized fields of the prop and bone markers, switches the animator flag for a
 * carried briefcase and looks up a bone's pose for a kind of prop.
 */
#include "crowd/HolderInstance.h"

#include "platform/engine/anim/Animator.h"

namespace dt {

void HolderInstance::Reflect(engine::TypeBuilder<HolderInstance>& t) {
    t.Field("_HolderType", &HolderInstance::_HolderType);
    t.Field("localPosition", &HolderInstance::localPosition);
    t.Field("localRotation", &HolderInstance::localRotation);
}

void HolderInstance::StartAnimation(engine::Animator* animator_) const {
    // Other holder types leave the animator untouched, so callers can use this for whatever the
    // NPC holds. A null animator is accepted too.
    if (animator_ && _HolderType == MissionManager::HolderType::Briefcase)
        animator_->SetBool("HavingBriefcase", true);
}

void HolderInstance::StopAnimation(engine::Animator* animator_) const {
    if (animator_ && _HolderType == MissionManager::HolderType::Briefcase)
        animator_->SetBool("HavingBriefcase", false);
}

void LocalTransform::Transforms::Reflect(engine::RecordBuilder<Transforms>& r) {
    r.Field("holderType", &Transforms::holderType);
    r.Field("localPosition", &Transforms::localPosition);
    r.Field("localRotation", &Transforms::localRotation);
}

void LocalTransform::Reflect(engine::TypeBuilder<LocalTransform>& t) {
    t.Field("_BoneType", &LocalTransform::_BoneType);
    t.Field("_LocalTransforms", &LocalTransform::_LocalTransforms);
}

const LocalTransform::Transforms* LocalTransform::GetTransform(MissionManager::HolderType holerType_) const {
    // A linear search in list order, so of two poses for the same holder type the earlier one
    // wins. The returned pointer leads into the list itself and becomes invalid if the list is
    // resized.
    for (const auto& t : _LocalTransforms)
        if (t.holderType == holerType_) return &t;
    return nullptr;
}

void Accessory::Reflect(engine::TypeBuilder<Accessory>& t) {
    t.Field("_Type", &Accessory::_Type);
}

}  // namespace dt
