// UmbrellaMenu: the weapon wheel of the mission HUD: a gun button, a melee button and one slot
// per kind of throwable or utility item picked up in this mission, each with its count. A tap
// selects a weapon through OnUmbrellaButtonClickedEvent (the hero switches on it); a pick-up of a
// new kind appends a slot and selects it, the last item of a kind removes its slot. The wheel
// shows and hides by its scale.
#pragma once

#include <vector>

#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Color32.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {
class Camera;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace dt {

class HeroScript;

class UmbrellaMenu : public engine::Component {
    ENGINE_COMPONENT(UmbrellaMenu, engine::Component)
    static void Reflect(engine::TypeBuilder<UmbrellaMenu>& t);

    // A weapon kind and its sub-type (a ThrowableType or UtilityType value, kNoWeaponSubType).
    static inline engine::Event<WeaponType, int> OnUmbrellaButtonClickedEvent;

    struct CollectableSlotContainer {
        engine::Ref<engine::ui::Image> mBGImage, mIconImage;
        engine::Ref<engine::GameObject> mText, mMainButtonobject;
        engine::ui::Image* BGImage() const { return mBGImage.Get(); }
        engine::ui::Image* IconImage() const { return mIconImage.Get(); }
        engine::GameObject* TextComponent() const { return mText.Get(); }
        engine::GameObject* MainButtonobject() const { return mMainButtonobject.Get(); }
    };
    struct ThrowableIconContainer {
        engine::AssetRef _IconSprite;
        ThrowableType _ThrowableType = ThrowableType::Bottle;
        static void Reflect(engine::RecordBuilder<ThrowableIconContainer>& r);
    };
    struct UtilityIconContainer {
        engine::AssetRef _IconSprite;
        UtilityType _UtilityType = UtilityType::Key;
        static void Reflect(engine::RecordBuilder<UtilityIconContainer>& r);
    };
    struct WeaponDataContainer {
        WeaponType mWeaponType = WeaponType::Throwable;
        int mSubTypeObject = kNoWeaponSubType;
        int mCount = 0;
        WeaponType WeaponTypeComponent() const { return mWeaponType; }
        int SubTypeObject() const { return mSubTypeObject; }
        int CollectCount() const { return mCount; }
    };

    engine::Ref<engine::GameObject> _Collectableparent;
    std::vector<ThrowableIconContainer> _ThrowableIconContainerList;
    std::vector<UtilityIconContainer> _UtilityIconContainerList;
    engine::Ref<engine::ui::Image> _GunBgImage, _GunIconImage;
    engine::AssetRef _WepaonButtonBgActiveSprite, _WepaonButtonBgNonActiveSprite;
    engine::ui::Color32 mSelectedWeaponColor{238, 153, 72, 255};
    engine::ui::Color32 mNonSelectedWeaponColor{183, 178, 146, 255};

    bool IsUmbrellaShow() const { return mIsUmbrellaShow; }
    void SetIsUmbrellaShow(bool v) { mIsUmbrellaShow = v; }
    HeroScript* HeroScriptRef();
    const std::vector<CollectableSlotContainer>& Slots() const { return mCollectableSlotContainerList; }
    const std::vector<WeaponDataContainer>& Entries() const { return mWeaponDataContainerList; }

    void ShowUmBrella(bool animate_);
    void HideUmBrella(bool animate_);
    void OnUmbGunButtonClicked();
    void OnUmbrMeleeButtonClicked();
    // 1-based; 0 and below, or above the number of entries, only refresh.
    void OnUmbCollectableSlotButtonClicked(int buttonIndex_);
    void UpdateWeaponButton();
    void UpdateWeaponButtonColor();
    bool IsWeaponAlreadySelected(WeaponType weaponType_, int subType_);
    bool IsWeaponExistInContainer(WeaponType weaponType_, int subType_) const;
    int GetWeponIndexInContainerList(WeaponType weaponType_, int subType_) const;
    void RemoveItemFromWeponSlotContainer(WeaponType weaponType_, int subType_);
    void HandleWeaponButtonColor(WeaponType) {}
    engine::Routine PlayUmbrellaAnimation(glm::vec3 scaleVector_);

    void cbThrowableCollectEvenetReceiver(ThrowableType throwableType_, int count_);
    void cbUtilityCollectEvenetReceiver(UtilityType utilityType_, int count_);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadData();
    void CollectUpdate(WeaponType weaponType_, int kind_, int count_);
    void Raise(WeaponType weaponType_, int subType_);

    bool mIsUmbrellaShow = false;
    engine::Ref<HeroScript> mHeroScriptRef;
    std::vector<CollectableSlotContainer> mCollectableSlotContainerList;
    std::vector<WeaponDataContainer> mWeaponDataContainerList;
};

// UserTapAreaForCelebrationHandler: the tap target of the win celebration, placed by the hero over
// its hand each frame; a tap moves the celebration to its final part. Its static instance is the
// last one created and reads none once that one is gone.
class UserTapAreaForCelebrationHandler : public engine::Component {
    ENGINE_COMPONENT(UserTapAreaForCelebrationHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<UserTapAreaForCelebrationHandler>& t);

    static UserTapAreaForCelebrationHandler* Instance() { return sInstance.Get(); }

    void SetPos(glm::vec3 targetPos_, engine::Camera* targetCam_, engine::GameObject* msgHandler_);
    void NotifyHandler();
    void PlayFunnyElementSound();
    glm::vec2 WorldObjectScreenPosition() const { return mWorldObject_ScreenPosition; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UserTapAreaForCelebrationHandler> sInstance;
    engine::Ref<engine::ui::RectTransform> mRectTrans, mCanvas;
    glm::vec2 mViewportPosition{0}, mWorldObject_ScreenPosition{0};
    engine::Ref<engine::GameObject> mMsgHandler;
    glm::vec2 mScreenCenter{0};
};

}  // namespace dt
