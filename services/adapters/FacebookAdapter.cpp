#include "services/adapters/FacebookAdapter.h"

#include "platform/engine/Log.h"
#include "services/adapters/MainMenu.h"

namespace dt {
namespace {

MainMenu* Menu() {
    MainMenu* m = MainMenu::Instance();
    if (!m) engine::Log::Warning("FacebookAdapter: no MainMenu in the scenes");
    return m;
}

}  // namespace

void FacebookAdapter::Awake() {
    if (!ClaimInstance()) return;
    if (MainMenu* m = Menu()) m->CallFBInit();
}

void FacebookAdapter::OnDestroy() {
    ReleaseInstance();
}

void FacebookAdapter::OnApplicationQuit() {
    engine::Log::Info("FacebookAdapter: application quit");
}

bool FacebookAdapter::IsLoggedIn() const {
    MainMenu* m = MainMenu::Instance();
    return m && m->IsLoggedIn();
}

void FacebookAdapter::FBLogin() {
    engine::Log::Info("FB Login Called");
    if (IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CallFBLogin();
}

void FacebookAdapter::FBLogOut() {
    if (!IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CallFBLogout();
}

void FacebookAdapter::CalledShareLink(int Reward) {
    MainMenu* m = Menu();
    if (!m) return;
    m->SharedReward = Reward;
    if (IsLoggedIn())
        m->CallFBShare(Reward);
    else
        FBLoginCalled();
}

void FacebookAdapter::CallFBShareAtLevelUp() {
    if (IsLoggedIn()) {
        if (MainMenu* m = Menu()) m->CallFBshareLevelUp();
    } else {
        CallFBLoginAtLevel();
    }
}

void FacebookAdapter::CallFBShareChapterUp() {
    if (IsLoggedIn()) {
        if (MainMenu* m = Menu()) m->CallFBShareAtChapterUp();
    } else {
        CallFBLoginAtChapter();
    }
}

void FacebookAdapter::CallFBShareBirthDay() {
    if (IsLoggedIn()) {
        if (MainMenu* m = Menu()) m->CallFBShareAtBirthDay();
    } else {
        CallFBLoginAtBirthDay();
    }
}

void FacebookAdapter::FBLoginCalled() {
    if (IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CalledFBLogin();
}

void FacebookAdapter::CallFBLoginAtLevel() {
    if (IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CallFBLoginAtLevelUp();
}

void FacebookAdapter::CallFBLoginAtChapter() {
    if (IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CallFBLoginAtChapterUp();
}

void FacebookAdapter::CallFBLoginAtBirthDay() {
    if (IsLoggedIn()) return;
    if (MainMenu* m = Menu()) m->CallFBLoginAtBirthDay();
}

void FacebookAdapter::UploadPicture() {
    FBLogin();
    engine::Log::Info(std::string("FB login status : ") + (IsLoggedIn() ? "True" : "False"));
}

}  // namespace dt
