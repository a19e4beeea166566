/*
 * Keeps a list of collected items and mirrors it by position onto the slot buttons: entry i is
 * drawn in button i. Taps and the hero's count events can both raise a weapon choice, and the
 * highlight is then read back from the hero's current weapon instead of a stored selection. The
 * buttons are gathered in Awake, while the item list follows the events heard between OnEnable and
 * OnDisable. The second component lays a tap target over a world point and, once tapped, messages
 * the object given to the latest SetPos and switches itself off.
 */
#include "gameplay/UmbrellaMenu.h"

#include "core/SoundManager.h"
#include "data/ChapterDBManager.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "gameplay/ScreenPoints.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/TransformTweens.h"

namespace dt {

void UmbrellaMenu::ThrowableIconContainer::Reflect(engine::RecordBuilder<ThrowableIconContainer>& r) {
    r.Field("_IconSprite", &ThrowableIconContainer::_IconSprite);
    r.Field("_ThrowableType", &ThrowableIconContainer::_ThrowableType);
}

void UmbrellaMenu::UtilityIconContainer::Reflect(engine::RecordBuilder<UtilityIconContainer>& r) {
    r.Field("_IconSprite", &UtilityIconContainer::_IconSprite);
    r.Field("_UtilityType", &UtilityIconContainer::_UtilityType);
}

void UmbrellaMenu::Reflect(engine::TypeBuilder<UmbrellaMenu>& t) {
    t.Field("_Collectableparent", &UmbrellaMenu::_Collectableparent);
    t.Field("_ThrowableIconContainerList", &UmbrellaMenu::_ThrowableIconContainerList);
    t.Field("_UtilityIconContainerList", &UmbrellaMenu::_UtilityIconContainerList);
    t.Field("_GunBgImage", &UmbrellaMenu::_GunBgImage);
    t.Field("_GunIconImage", &UmbrellaMenu::_GunIconImage);
    t.Field("_WepaonButtonBgActiveSprite", &UmbrellaMenu::_WepaonButtonBgActiveSprite);
    t.Field("_WepaonButtonBgNonActiveSprite", &UmbrellaMenu::_WepaonButtonBgNonActiveSprite);
    // Senders reach these handlers through the strings, so renaming a method must leave its string
    // as it is.
    t.Message("OnUmbGunButtonClicked", &UmbrellaMenu::OnUmbGunButtonClicked);
    t.Message("OnUmbrMeleeButtonClicked", &UmbrellaMenu::OnUmbrMeleeButtonClicked);
    t.Message("OnUmbCollectableSlotButtonClicked", &UmbrellaMenu::OnUmbCollectableSlotButtonClicked);
}

void UmbrellaMenu::Awake() {
    LoadData();
}

// Makes one slot per direct child, in child order, which fixes the button each entry index lands
// on. A child without "Icon" or "Text_Count" still gets a slot with that reference empty, so the
// positions stay aligned. Without a parent there are no slots.
void UmbrellaMenu::LoadData() {
    mCollectableSlotContainerList.clear();
    engine::GameObject* parent = _Collectableparent.Get();
    if (!parent) return;
    for (const auto& child : parent->childObjects()) {
        CollectableSlotContainer slot;
        slot.mMainButtonobject = child.get();
        slot.mBGImage = child->GetComponent<engine::ui::Image>();
        if (engine::Transform* icon = child->transform()->Find("Icon"))
            slot.mIconImage = icon->gameObject()->GetComponent<engine::ui::Image>();
        if (engine::Transform* text = child->transform()->Find("Text_Count")) slot.mText = text->gameObject();
        mCollectableSlotContainerList.push_back(slot);
    }
}

void UmbrellaMenu::OnEnable() {
    // `this` is the key OnDisable removes the handler by. The lambdas hold a raw pointer, so each
    // Add needs its matching Remove before the component goes away.
    HeroScript::WeaponThrowable::OnWeaponThrowableUpdateEvent.Add(
        this, [this](ThrowableType k, int n) { cbThrowableCollectEvenetReceiver(k, n); });
    HeroScript::WeaponUtility::OnWeaponUtilityUpdateEvent.Add(
        this, [this](UtilityType k, int n) { cbUtilityCollectEvenetReceiver(k, n); });
}

void UmbrellaMenu::OnDisable() {
    HeroScript::WeaponThrowable::OnWeaponThrowableUpdateEvent.Remove(this);
    HeroScript::WeaponUtility::OnWeaponUtilityUpdateEvent.Remove(this);
}

// Searches on first use and again whenever the cached reference reads empty. The result can still
// be null, which callers have to handle.
HeroScript* UmbrellaMenu::HeroScriptRef() {
    if (!mHeroScriptRef) mHeroScriptRef = engine::FindObjectOfType<HeroScript>(true);
    return mHeroScriptRef.Get();
}

void UmbrellaMenu::Raise(WeaponType weaponType_, int subType_) {
    if (!OnUmbrellaButtonClickedEvent.IsEmpty()) OnUmbrellaButtonClickedEvent.Raise(weaponType_, subType_);
}

// No hero or no current weapon counts as not selected. Throwables and utilities must match in
// sub-type too, while melee and gun match by kind alone and ignore `subType_`.
bool UmbrellaMenu::IsWeaponAlreadySelected(WeaponType weaponType_, int subType_) {
    HeroScript* hero = HeroScriptRef();
    HeroScript::Weapon* w = hero ? hero->CurrWeapon() : nullptr;
    if (!w || w->Type() != weaponType_) return false;
    // The static casts below have no runtime check; they rely on the test above having matched
    // Type() to the case taken here.
    switch (weaponType_) {
        case WeaponType::Throwable:
            return int(static_cast<HeroScript::WeaponThrowable*>(w)->GetThrowableType()) == subType_;
        case WeaponType::Utility:
            return int(static_cast<HeroScript::WeaponUtility*>(w)->GetUtilityType()) == subType_;
        case WeaponType::Melee:
        case WeaponType::Gun:
            return true;
    }
    return false;
}

// Kind and sub-type are compared together because the sub-type is a bare int that two enums could
// share. Melee and gun have no entries and give -1 at once.
int UmbrellaMenu::GetWeponIndexInContainerList(WeaponType weaponType_, int subType_) const {
    if (weaponType_ != WeaponType::Throwable && weaponType_ != WeaponType::Utility) return -1;
    for (size_t i = 0; i < mWeaponDataContainerList.size(); ++i)
        if (mWeaponDataContainerList[i].mWeaponType == weaponType_ &&
            mWeaponDataContainerList[i].mSubTypeObject == subType_)
            return int(i);
    return -1;
}

bool UmbrellaMenu::IsWeaponExistInContainer(WeaponType weaponType_, int subType_) const {
    return GetWeponIndexInContainerList(weaponType_, subType_) >= 0;
}

void UmbrellaMenu::RemoveItemFromWeponSlotContainer(WeaponType weaponType_, int subType_) {
    int i = GetWeponIndexInContainerList(weaponType_, subType_);
    // Erasing closes the gap: with entries A, B, C, removing B moves C from index 2 to 1, so the
    // next refresh draws it in the second button.
    if (i >= 0) mWeaponDataContainerList.erase(mWeaponDataContainerList.begin() + i);
}

// Works as a toggle: it asks for the gun, or for melee when the gun is already in hand. After game
// over, or with nobody listening, the tap is dropped.
void UmbrellaMenu::OnUmbGunButtonClicked() {
    HeroScript* hero = HeroScriptRef();
    MissionManager* rules = hero ? hero->MissionManagerRef() : nullptr;
    if ((rules && rules->GameOver()) || OnUmbrellaButtonClickedEvent.IsEmpty()) return;
    if (IsWeaponAlreadySelected(WeaponType::Gun, kNoWeaponSubType)) {
        FpsHandler* fps = FpsHandler::Instance();
        engine::Animator* anim = hero ? hero->Anim() : nullptr;
        // Putting the gun away needs first person view, the aim state, no reload and no blend on
        // animator layer 0. A missing FpsHandler blocks it too, a missing animator does not.
        // Drawing the gun has none of these conditions.
        if (!FpsHandler::IsFirstPersonViewOn() || HeroAnimData::IsInReloadState() || !fps ||
            !fps->IsInAimState() || (anim && anim->IsInTransition(0)))
            return;
        Raise(WeaponType::Melee, kNoWeaponSubType);
    } else {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySFXSound(SoundManager::SFX::WEAPON_SWITCH, false, 0.2f);
        Raise(WeaponType::Gun, kNoWeaponSubType);
    }
    // Comes after the event, so a switch made by a listener during Raise already shows in the
    // highlight.
    UpdateWeaponButton();
}

// Stays silent when melee is already current, so a repeated tap asks for no second switch.
void UmbrellaMenu::OnUmbrMeleeButtonClicked() {
    if (!OnUmbrellaButtonClickedEvent.IsEmpty() &&
        !IsWeaponAlreadySelected(WeaponType::Melee, kNoWeaponSubType))
        Raise(WeaponType::Melee, kNoWeaponSubType);
}

void UmbrellaMenu::OnUmbCollectableSlotButtonClicked(int buttonIndex_) {
    // The index is 1-based: 0 or below names no slot.
    if (buttonIndex_ >= 1 && buttonIndex_ <= int(mWeaponDataContainerList.size()) &&
        !OnUmbrellaButtonClickedEvent.IsEmpty()) {
        // Button 1 reads entry 0, so with three entries 3 is the highest index accepted. The entry
        // is copied and stays valid whatever listeners do to the list. Tapping the item in hand
        // goes back to melee.
        WeaponDataContainer entry = mWeaponDataContainerList[size_t(buttonIndex_ - 1)];
        if (IsWeaponAlreadySelected(entry.mWeaponType, entry.mSubTypeObject))
            Raise(WeaponType::Melee, kNoWeaponSubType);
        else
            Raise(entry.mWeaponType, entry.mSubTypeObject);
    }
    UpdateWeaponButton();
}

// `count_` is the new total, not a change. Counts of 1, 2 and 0 for one kind first append and
// select it, then store 2 and select it again only if it is not in hand, then remove it and ask
// for melee. In each branch the list changes before the event, so a listener reading Entries()
// sees the new state.
void UmbrellaMenu::CollectUpdate(WeaponType weaponType_, int kind_, int count_) {
    int i = GetWeponIndexInContainerList(weaponType_, kind_);
    if (count_ != 0 && i >= 0) {
        mWeaponDataContainerList[size_t(i)].mCount = count_;
        if (!OnUmbrellaButtonClickedEvent.IsEmpty() && !IsWeaponAlreadySelected(weaponType_, kind_))
            Raise(weaponType_, kind_);
    } else if (count_ != 0) {
        mWeaponDataContainerList.push_back({weaponType_, kind_, count_});
        Raise(weaponType_, kind_);
    } else {
        // A zero for a kind not in the list removes nothing but still asks for melee.
        RemoveItemFromWeponSlotContainer(weaponType_, kind_);
        Raise(WeaponType::Melee, kNoWeaponSubType);
    }
    UpdateWeaponButton();
}

void UmbrellaMenu::cbThrowableCollectEvenetReceiver(ThrowableType throwableType_, int count_) {
    CollectUpdate(WeaponType::Throwable, int(throwableType_), count_);
}

void UmbrellaMenu::cbUtilityCollectEvenetReceiver(UtilityType utilityType_, int count_) {
    CollectUpdate(WeaponType::Utility, int(utilityType_), count_);
}

// Walks the buttons, not the entries: with five buttons and two entries, the first two show and
// the other three are hidden. Entries beyond the last button stay in the list undrawn.
void UmbrellaMenu::UpdateWeaponButton() {
    for (size_t i = 0; i < mCollectableSlotContainerList.size(); ++i) {
        CollectableSlotContainer& slot = mCollectableSlotContainerList[i];
        engine::GameObject* button = slot.MainButtonobject();
        if (!button) continue;
        if (i >= mWeaponDataContainerList.size()) {
            button->SetActive(false);
            continue;
        }
        const WeaponDataContainer& entry = mWeaponDataContainerList[i];
        button->SetActive(true);
        // The icon list is chosen by kind and its first match wins. Without a match the button
        // keeps the sprite it had.
        if (engine::ui::Image* icon = slot.IconImage()) {
            if (entry.mWeaponType == WeaponType::Throwable) {
                for (const auto& c : _ThrowableIconContainerList)
                    if (int(c._ThrowableType) == entry.mSubTypeObject) {
                        icon->sprite = c._IconSprite;
                        break;
                    }
            } else {
                for (const auto& c : _UtilityIconContainerList)
                    if (int(c._UtilityType) == entry.mSubTypeObject) {
                        icon->sprite = c._IconSprite;
                        break;
                    }
            }
        }
        if (engine::GameObject* textGo = slot.TextComponent()) {
            textGo->SetActive(true);
            if (auto* text = textGo->GetComponentInChildren<engine::ui::Text>(true))
                text->text = std::to_string(entry.mCount);
        }
    }
    UpdateWeaponButtonColor();
}

// Selection swaps the background sprite and the icon tint. The loop ends at the shorter of the two
// lists, so neither index runs over; the gun is painted apart because it has no entry.
void UmbrellaMenu::UpdateWeaponButtonColor() {
    auto paint = [this](engine::ui::Image* bg, engine::ui::Image* icon, bool selected) {
        if (bg) bg->sprite = selected ? _WepaonButtonBgActiveSprite : _WepaonButtonBgNonActiveSprite;
        if (icon) icon->SetColor32(selected ? mSelectedWeaponColor : mNonSelectedWeaponColor);
    };
    for (size_t i = 0; i < mWeaponDataContainerList.size() && i < mCollectableSlotContainerList.size(); ++i) {
        const WeaponDataContainer& entry = mWeaponDataContainerList[i];
        paint(mCollectableSlotContainerList[i].BGImage(), mCollectableSlotContainerList[i].IconImage(),
              IsWeaponAlreadySelected(entry.mWeaponType, entry.mSubTypeObject));
    }
    paint(_GunBgImage.Get(), _GunIconImage.Get(), IsWeaponAlreadySelected(WeaponType::Gun, kNoWeaponSubType));
}

void UmbrellaMenu::ShowUmBrella(bool animate_) {
    // Refreshing before the scale changes lets the wheel open with current counts and highlight.
    UpdateWeaponButton();
    mIsUmbrellaShow = true;
    if (animate_) {
        // Setting 0 first makes the growth start from nothing, whatever scale was left before.
        transform()->SetLocalScale(glm::vec3(0));
        engine::tween::DOScale(transform(), 1.f, 0.2f)->SetEase(engine::tween::Ease::Linear)->SetUpdate(true);
    } else {
        transform()->SetLocalScale(glm::vec3(1));
    }
}

// Only the scale changes and the object stays active, so count events keep updating the list while
// the wheel is hidden.
void UmbrellaMenu::HideUmBrella(bool animate_) {
    mIsUmbrellaShow = false;
    if (animate_) {
        transform()->SetLocalScale(glm::vec3(1));
        engine::tween::DOScale(transform(), 0.f, 0.2f)->SetEase(engine::tween::Ease::Linear)->SetUpdate(true);
    } else {
        transform()->SetLocalScale(glm::vec3(0));
    }
}

engine::Routine UmbrellaMenu::PlayUmbrellaAnimation(glm::vec3) {
    co_await engine::NextFrame{};
}

// --- celebration tap --------------------------------------------------------------------------

void UserTapAreaForCelebrationHandler::Reflect(engine::TypeBuilder<UserTapAreaForCelebrationHandler>& t) {
    t.Message("NotifyHandler", &UserTapAreaForCelebrationHandler::NotifyHandler);
}

void UserTapAreaForCelebrationHandler::Awake() {
    sInstance = this;
}

void UserTapAreaForCelebrationHandler::OnDestroy() {
    // The test matters when a newer instance has already taken over in Awake: the older one's end
    // must not clear it.
    if (sInstance.Get() == this) sInstance = nullptr;
}

void UserTapAreaForCelebrationHandler::Start() {
    mRectTrans = gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::Transform* parent = transform()->parent();
    mCanvas = parent ? parent->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    mScreenCenter = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
}

void UserTapAreaForCelebrationHandler::SetPos(glm::vec3 targetPos_, engine::Camera* targetCam_,
                                              engine::GameObject* msgHandler_) {
    // Stored ahead of the camera test, so a tap still reaches the new handler when no camera was
    // given and the position stays put.
    mMsgHandler = msgHandler_;
    if (!targetCam_) return;
    // Viewport coordinates run from 0 to 1 across the camera's view, so the centre is 0.5, 0.5 at
    // any resolution; the canvas rectangle turns them into an anchored position.
    glm::vec3 v = targetCam_->WorldToViewportPoint(targetPos_);
    mViewportPosition = {v.x, v.y};
    // Repeats the lookups of Start for a call that comes before it has run.
    if (!mRectTrans) mRectTrans = gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!mCanvas)
        if (engine::Transform* parent = transform()->parent())
            mCanvas = parent->gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* canvas = mCanvas.Get();
    if (!canvas || !mRectTrans) return;
    mWorldObject_ScreenPosition = AnchoredFromViewport(*canvas, mViewportPosition);
    mRectTrans->SetAnchoredPosition(mWorldObject_ScreenPosition);
}

// The handler may be gone or may not answer the message; the target still hides itself. Without a
// ChapterDBManager the voice line plays.
void UserTapAreaForCelebrationHandler::NotifyHandler() {
    if (engine::GameObject* h = mMsgHandler.Get())
        h->SendMessage("GoToCelebrationFinalMode", {}, engine::SendMessageOptions::DontRequireReceiver);
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (!(chapters && chapters->ISFTUEMission())) PlayFunnyElementSound();
    gameObject()->SetActive(false);
}

void UserTapAreaForCelebrationHandler::PlayFunnyElementSound() {
    using V = SoundManager::VOICEOVER;
    static const V list[] = {V::Funny_Element_1, V::Funny_Element_2, V::Funny_Element_3,
                             V::Funny_Element_4, V::Funny_Element_5, V::Funny_Element_6};
    // The bound is exclusive and gives indices 0 to 5, so it has to change together with the
    // length of the list.
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayVoiceOverSound(list[engine::Random::Range(0, 6)], false, 1);
}

}  // namespace dt
