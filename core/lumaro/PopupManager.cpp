#include "core/lumaro/PopupManager.h"

#include "core/lumaro/PopupScreenLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace dt {

void PopupManager::Reflect(engine::TypeBuilder<PopupManager>& t) {
    t.Field("popup", &PopupManager::popup);
}

void PopupManager::Awake() {
    PopupInstances.clear();
    mCurrentPopup = nullptr;
}

void PopupManager::OnDestroy() {
    // A manager that goes with its scene while popups are up must not leave the screens of the next
    // scene blocked for good.
    if (!PopupInstances.empty()) {
        PopupInstances.clear();
        mCurrentPopup = nullptr;
        AnnounceStack(false);
    }
    ReleaseInstance();
}

Popup* PopupManager::GetPopUpInstance(const std::string& popupName_) {
    for (const engine::TemplateRef& ref : popup) {
        if (ref.name != popupName_) continue;
        engine::GameObject* proto = engine::Templates::Get(ref.name);
        if (!proto || proto->name != popupName_) return nullptr;
        Popup* p = proto->GetComponent<Popup>();
        if (!p) DT_LOG_ERROR("PopupManager: template {} has no Popup", popupName_);
        return p;
    }
    return nullptr;
}

Popup* PopupManager::ShowPopup(const std::string& popupName_, Popup::PopupEventDelegate result_,
                               bool canDissmissFromOutSide_) {
    ForgetDestroyed();
    Popup* proto = GetPopUpInstance(popupName_);
    if (!proto) return nullptr;

    if (PopupInstances.empty()) {
        AnnounceStack(true);
    } else {
        mCurrentPopup = PopupInstances.back();
        if (engine::GameObject* bg = mCurrentPopup->FakeBgPanel()) bg->SetActive(false);
    }

    engine::GameObject* copy = engine::Instantiate(proto->gameObject(), transform(), false);
    Popup* shown = copy ? copy->GetComponent<Popup>() : nullptr;
    if (!shown) {
        // The stack may have been announced above; a failed copy must not leave screens blocked.
        DT_LOG_ERROR("PopupManager: cannot show {}", popupName_);
        if (copy) engine::Destroy(copy);
        if (PopupInstances.empty())
            AnnounceStack(false);
        else if (engine::GameObject* bg = PopupInstances.back()->FakeBgPanel())
            bg->SetActive(true);
        return nullptr;
    }
    mCurrentPopup = shown;
    copy->transform()->SetLocalScale({1.f, 1.f, 1.f});
    shown->SetResult(std::move(result_));
    shown->SetCanDismmisFromOutSide(canDissmissFromOutSide_);
    PopupInstances.push_back(shown);
    popupscreens::PlayPopupSound();
    return shown;
}

void PopupManager::HidePopup() {
    ForgetDestroyed();
    if (PopupInstances.empty()) return;
    Popup* top = PopupInstances.back().Get();
    PopupInstances.pop_back();
    top->MarkHidden();
    engine::Destroy(top->gameObject());
    if (!PopupInstances.empty()) {
        mCurrentPopup = PopupInstances.back();
        if (engine::GameObject* bg = mCurrentPopup->FakeBgPanel()) bg->SetActive(true);
    } else {
        mCurrentPopup = nullptr;
        AnnounceStack(false);
    }
}

bool PopupManager::HandleBackButton() {
    // Every enabled screen offers the same key press: the first offer of a frame decides, so one
    // press never dismisses the popup beneath the one it closed.
    if (mBackKeyFrame == engine::Time::frameCount) return mBackKeyTaken;
    mBackKeyFrame = engine::Time::frameCount;
    ForgetDestroyed();
    Popup* current = mCurrentPopup.Get();
    mBackKeyTaken = !PopupInstances.empty() && current && current->CanDismmisFromOutSide();
    if (mBackKeyTaken) current->PopupAction(-1);
    return mBackKeyTaken;
}

void PopupManager::IsPopupActive(bool isActive_) {
    if (!IsPopupShowEvent.IsEmpty()) IsPopupShowEvent.Raise(isActive_);
}

void PopupManager::AnnounceStack(bool shown_) {
    popupscreens::SetPopupShown(shown_);
    if (!IsPopupShowEvent.IsEmpty()) IsPopupShowEvent.Raise(shown_);
}

void PopupManager::ForgetDestroyed() {
    if (PopupInstances.empty() || PopupInstances.back().Get()) {
        std::erase_if(PopupInstances, [](const engine::Ref<Popup>& p) { return !p.Get(); });
        return;
    }
    // The front-most popup went by other means: the one now in front shows its background again.
    std::erase_if(PopupInstances, [](const engine::Ref<Popup>& p) { return !p.Get(); });
    if (!PopupInstances.empty()) {
        mCurrentPopup = PopupInstances.back();
        if (engine::GameObject* bg = mCurrentPopup->FakeBgPanel()) bg->SetActive(true);
        return;
    }
    mCurrentPopup = nullptr;
    AnnounceStack(false);
}

}  // namespace dt
