/*
 * Puts a hero's own hands and props into the first-person view. FPSHandManager creates the hand
 * from the current hero's template at Start and passes its avatar to the animator. The hand's
 * FPSIndividualData then borrows the props from the hero model while enabled, with
 * mIsDynamicObjectOnHand recording whether they are out, so that loading and unloading stay
 * paired.
 */
#include "gameplay/FpsHands.h"

#include "data/GameHeroManager.h"
#include "gameplay/FpsHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

namespace {
// Null when there is no manager, no selected model or no data component on the model; both callers
// handle that.
HeroIndividualData* CurrentHeroData() {
    GameHeroManager* heroes = GameHeroManager::Instance();
    engine::GameObject* model = heroes ? heroes->CurrSelected() : nullptr;
    return model ? model->GetComponentInChildren<HeroIndividualData>(true) : nullptr;
}
}  // namespace

void FPSIndividualData::Reflect(engine::TypeBuilder<FPSIndividualData>& t) {
    t.Field("_RHandObj", &FPSIndividualData::_RHandObj);
    t.Field("_FPSAvatar", &FPSIndividualData::_FPSAvatar);
    t.Field("_GunPosition", &FPSIndividualData::_GunPosition);
    t.Field("_GunRotation", &FPSIndividualData::_GunRotation);
    t.Field("_GunScale", &FPSIndividualData::_GunScale);
}

void FPSIndividualData::OnEnable() {
    if (!mHeroIndividualDataRef) mHeroIndividualDataRef = CurrentHeroData();
    if (mHeroIndividualDataRef) LoadDynamicObjectTOFps();
    FpsHandler* fps = FpsHandler::Instance();
    // This is the node FpsHandler attaches the rig to, so the values place the whole rig for this
    // hero. FpsHandler looks the node up in its own OnEnable; until then it is null and the
    // placement is skipped.
    if (engine::Transform* hand = fps ? fps->HandWithSelectedGunTrans() : nullptr) {
        hand->SetLocalPosition(_GunPosition);
        hand->SetLocalEulerAngles(_GunRotation);
        hand->SetLocalScale(_GunScale);
    }
}

void FPSIndividualData::OnDisable() {
    if (mHeroIndividualDataRef) UnloadDynamicObjectTOFps();
}

// Does nothing if the props are already on the hand, so repeated calls are harmless to the
// pairing.
void FPSIndividualData::LoadDynamicObjectTOFps() {
    HeroIndividualData* hero = mHeroIndividualDataRef.Get();
    if (mIsDynamicObjectOnHand || !hero) return;
    PropsPositionData* props = _RHandObj ? _RHandObj->GetComponent<PropsPositionData>() : nullptr;
    if (!props) {
        DT_LOG_ERROR("FPSIndividualData '{}': the right hand has no PropsPositionData; the props stay",
                     gameObject()->name);
        return;
    }
    for (DynamicObjectType type : mFPSDynamicObjectList) {
        // Whatever is neither bracelet nor gun goes to the melee location, so a new type in the
        // list would land there unless it gets its own case.
        const PropsPositionData::LocationData& at = type == DynamicObjectType::Bracelet
                                                        ? props->BraceletLocation()
                                                    : type == DynamicObjectType::Gun ? props->GunLoaction()
                                                                                     : props->MeleeLocation();
        hero->TakeOutFromOriginalParent(type, at.ParentTransform());
    }
    // Set only after the moves; the early returns leave it unchanged, so a later enable can try
    // again.
    mIsDynamicObjectOnHand = true;
}

void FPSIndividualData::UnloadDynamicObjectTOFps() {
    HeroIndividualData* hero = mHeroIndividualDataRef.Get();
    if (!mIsDynamicObjectOnHand || !hero) return;
    // Uses the same list as loading, so each prop taken is also given back.
    for (DynamicObjectType type : mFPSDynamicObjectList) hero->GetBackToOriginalParent(type);
    mIsDynamicObjectOnHand = false;
}

void FPSHandManager::Reflect(engine::TypeBuilder<FPSHandManager>& t) {
    t.Field("_TempHandPrefab", &FPSHandManager::_TempHandPrefab);
}

void FPSHandManager::Awake() {
    mAnim = gameObject()->GetComponent<engine::Animator>();
}

void FPSHandManager::Start() {
    // Waits for Start because LoadHand needs the animator that Awake looks up.
    LoadHand();
}

void FPSHandManager::LoadHand() {
    HeroIndividualData* hero = CurrentHeroData();
    if (!hero || hero->FPSHandPrefab().empty()) {
        DT_LOG_WARNING("FPSHandManager: no first-person hands for the current hero");
        return;
    }
    engine::GameObject* hand = engine::Instantiate(hero->FPSHandPrefab(), transform(), false);
    if (!hand) return;
    // Clears the template's own offset, so the hand sits exactly on this node.
    hand->transform()->SetLocalPosition(glm::vec3(0));
    hand->transform()->SetLocalRotation(engine::Quaternion::identity);
    hand->transform()->SetLocalScale(glm::vec3(1));
    mDTHandRef = hand;
    if (auto* data = hand->GetComponent<FPSIndividualData>())
        if (engine::Animator* a = mAnim.Get(); a && !data->GetAvatar().empty())
            a->SetAvatar(data->GetAvatar().name);
}

void MeleeSceneDataManager::Reflect(engine::TypeBuilder<MeleeSceneDataManager>& t) {
    t.Field("_PlayerPosTrans", &MeleeSceneDataManager::_PlayerPosTrans);
    t.Field("_CrowdPosTrans", &MeleeSceneDataManager::_CrowdPosTrans);
}

}  // namespace dt
