// UIStartUp: the first screen at launch, part of the "StartUp" scene. On the very first start it
// shows the consent panel after 5 seconds and waits for the player; it starts the game-services
// sign-in and logs "Game Launch"; before the player's first agent mission it plays the start video;
// then it sends the game through the loading screen to the main home screen. Its logo sequence
// runs from its animator: a logo state calls UpdateSprite(), which shows the current logo for its
// display time and fires the transition trigger ("FadeBlack", "Direct", "CrossFade") to the next.
//
// Children, in order: the two logo images (elements 0 and 1 of mResourceList), then the consent
// panel (consentScreen) with buttons calling ConsentButtonClicked, QuitButtonClicked and
// PrivacyButtonClicked. The privacy page is the setting "privacy.policy_url".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/lumaro/UIScreen.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace dt {

// What the start-up screen asks the chapter data, a higher layer.
struct FirstMissionQuery {
    virtual ~FirstMissionQuery() = default;
    // Whether the first agent mission has been played; nullopt when no chapter database exists.
    virtual std::optional<bool> IsAgentFirstFTUECompleted() const = 0;
};

class UIStartUp : public UIScreen {
    ENGINE_COMPONENT(UIStartUp, UIScreen)
    static void Reflect(engine::TypeBuilder<UIStartUp>& t);

    enum class Animtype : int32_t { FadeBlack = 0, Direct = 1, CrossFade = 2 };
    ENGINE_NESTED_ENUM(Animtype, "FadeBlack", "Direct", "CrossFade")

    struct StartUpContainer {
        static void Reflect(engine::RecordBuilder<StartUpContainer>& b);
        engine::AssetRef _StartUpPrefab;  // the logo picture (sprite name)
        Animtype _AnimType = Animtype::FadeBlack;
        float _DisplayTime = 0;

        const engine::AssetRef& StartUpSprite() const { return _StartUpPrefab; }
        void SetStartUpSprite(engine::AssetRef v) { _StartUpPrefab = std::move(v); }
        Animtype AnimType() const { return _AnimType; }
        void SetAnimType(Animtype v) { _AnimType = v; }
        float DisplayTime() const { return _DisplayTime; }
        void SetDisplayTime(float v) { _DisplayTime = v; }
    };

    // Installs the chapter data's answer to "has the first agent mission been played?" (not owned;
    // null for none). The game's start-up wiring installs it; without one no start video plays.
    static void SetFirstMissionQuery(const FirstMissionQuery* query) { sFirstMission = query; }

    static constexpr const char* kConsentKey = "consent";
    static constexpr const char* kPrivacyUrlSetting = "privacy.policy_url";
    static constexpr float kConsentDelaySeconds = 5.f;
    static constexpr float kAfterVideoSeconds = 1.5f;
    static constexpr float kLoginDelaySeconds = 0.5f;
    static constexpr float kDragThresholdPerScale = 20.48f;

    std::vector<StartUpContainer> _StartUpConatainerList;
    Animtype _CommonAnimtype = Animtype::FadeBlack;
    float _CommonTime = 0;
    bool _UseCommonValues = false;
    engine::Ref<engine::Transform> consentScreen;

    void Awake() override;
    void Start() override;

    void SetEnterAnimation() override {}
    void SetExitAnimation(const StateInfo* state_) override;
    const StateInfo* BackState() override { return nullptr; }

    void UpdateSprite();
    void ConsentButtonClicked();
    void QuitButtonClicked();
    void PrivacyButtonClicked();
    void HideConsentScreen();
    void UpdateDragpixelthreshold();

    int Counter() const { return mCounter; }
    const std::vector<engine::Ref<engine::GameObject>>& ResourceList() const { return mResourceList; }

private:
    engine::Routine HandleSceneLoad();
    engine::Routine ShowConsentScreen();
    engine::Routine GPGSLogin();
    engine::Routine HandleAnimByClip();
    void ShowLogo(size_t element, const StartUpContainer& logo);

    static inline const FirstMissionQuery* sFirstMission = nullptr;
    engine::Ref<engine::Animator> mAnim;
    std::vector<engine::Ref<engine::GameObject>> mResourceList;
    int mCounter = 0;
};

}  // namespace dt
