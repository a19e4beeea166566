// FacebookAdapter: the social facade the screens call. A share while signed out signs in first
// and then shares; a plain sign-in reads and registers the profile (MainMenu does the work).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class FacebookAdapter : public engine::Component,
                        public engine::SceneSingleton<FacebookAdapter, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(FacebookAdapter, engine::Component)

    using SceneSingleton::Instance;

    bool IsLoggedIn() const;
    void FBLogin();
    void FBLogOut();
    // The result-screen share paying `Reward` coins on success.
    void CalledShareLink(int Reward);
    void CallFBShareAtLevelUp();
    void CallFBShareChapterUp();
    void CallFBShareBirthDay();
    void FBLoginCalled();
    void CallFBLoginAtLevel();
    void CallFBLoginAtChapter();
    void CallFBLoginAtBirthDay();
    void UploadPicture();
    void FBSendFriendRequest() {}

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
};

}  // namespace dt
