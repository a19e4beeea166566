// FacebookAdapter: the social facade the screens call. A share while signed out signs in first
// and then shares; a plain sign-in reads and registers the profile (MainMenu does the work).
#pragma once

#include "platform/engine/Component.h"
#include "services/adapters/AdapterSingleton.h"

namespace dt {

class FacebookAdapter : public engine::Component,
                        public AdapterSingleton<FacebookAdapter, AdapterRule::FirstKept> {
    ENGINE_COMPONENT(FacebookAdapter, engine::Component)

    using AdapterSingleton::Instance;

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
