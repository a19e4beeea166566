// The first-person hands. FPSHandManager (on the first-person rig) makes the current hero's hand
// template under its node and gives the rig's animator that template's avatar. FPSIndividualData
// (on each hand template) moves the hero model's bracelet, gun and melee props onto the hand while
// it is enabled and gives them back when it is disabled. MeleeSceneDataManager holds two melee
// scene points that nothing reads.
#pragma once

#include <vector>

#include "data/HeroIndividualData.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Templates.h"

namespace engine {
class Animator;
}

namespace dt {

class FPSIndividualData : public engine::Component {
    ENGINE_COMPONENT(FPSIndividualData, engine::Component)
    static void Reflect(engine::TypeBuilder<FPSIndividualData>& t);

    using DynamicObjectType = HeroIndividualData::DynamicObjectType;
    const std::vector<DynamicObjectType> mFPSDynamicObjectList{
        DynamicObjectType::Bracelet, DynamicObjectType::Gun, DynamicObjectType::Melee};
    engine::Ref<engine::GameObject> _RHandObj;
    engine::AssetRef _FPSAvatar;
    glm::vec3 _GunPosition{0}, _GunRotation{0}, _GunScale{1};

    const engine::AssetRef& GetAvatar() const { return _FPSAvatar; }
    glm::vec3 GunPosition() const { return _GunPosition; }
    glm::vec3 GunRotation() const { return _GunRotation; }
    glm::vec3 GunScale() const { return _GunScale; }
    bool IsDynamicObjectOnHand() const { return mIsDynamicObjectOnHand; }
    void LoadDynamicObjectTOFps();
    void UnloadDynamicObjectTOFps();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<HeroIndividualData> mHeroIndividualDataRef;
    bool mIsDynamicObjectOnHand = false;
};

class FPSHandManager : public engine::Component {
    ENGINE_COMPONENT(FPSHandManager, engine::Component)
    static void Reflect(engine::TypeBuilder<FPSHandManager>& t);

    engine::TemplateRef _TempHandPrefab;
    engine::GameObject* HandRef() const { return mDTHandRef.Get(); }
    void LoadHand();

    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::GameObject> mDTHandRef;
    engine::Ref<engine::Animator> mAnim;
};

class MeleeSceneDataManager : public engine::Component {
    ENGINE_COMPONENT(MeleeSceneDataManager, engine::Component)
    static void Reflect(engine::TypeBuilder<MeleeSceneDataManager>& t);
    engine::Ref<engine::Transform> _PlayerPosTrans, _CrowdPosTrans;
    engine::Transform* PlayerPosTrans() const { return _PlayerPosTrans.Get(); }
    engine::Transform* CrowdPosTrans() const { return _CrowdPosTrans.Get(); }
};

}  // namespace dt
