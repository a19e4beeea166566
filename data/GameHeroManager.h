// GameHeroManager: the persistent owner of the current hero model. It builds the model from one
// of the four built-in character templates or takes it from a downloaded character bundle, keeps
// it hidden under its own object and lends it to whoever shows the hero (the mission's hero rig,
// target practice, the menus' 3D preview), who gives it back before its scene goes. A model built or
// lent carries the upgrade levels of the save. HeroStats on the same object mirrors the current
// character's six gun values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class BundleAssetLoadProcess;

class HeroStats : public engine::Component {
    ENGINE_COMPONENT(HeroStats, engine::Component)

    float Power() const { return mPower; }
    void SetPower(float v) { mPower = v; }
    float Range() const { return mRange; }
    void SetRange(float v) { mRange = v; }
    float Zoom() const { return mZoom; }
    void SetZoom(float v) { mZoom = v; }
    float Stability() const { return mStability; }
    void SetStability(float v) { mStability = v; }
    float ClipSize() const { return mClipSize; }
    void SetClipSize(float v) { mClipSize = v; }
    float Melee() const { return mMelee; }
    void SetMelee(float v) { mMelee = v; }

    void UpdateStat();

private:
    float mPower = 0, mRange = 0, mZoom = 0, mStability = 0, mClipSize = 0, mMelee = 0;
};

class GameHeroManager
    : public engine::Component,
      public engine::SceneSingleton<GameHeroManager,
                                    engine::SingletonPolicy{.findInactive = true,
                                                            .claim = engine::SingletonClaim::FirstOnly,
                                                            .keep = engine::SingletonKeep::WhenRoot}> {
    ENGINE_COMPONENT(GameHeroManager, engine::Component)
    static void Reflect(engine::TypeBuilder<GameHeroManager>& t);

    engine::TemplateRef firstChar, secondChar, thirdChar, fourthChar;
    std::vector<engine::AssetRef> _RoleAvatar;
    bool isCharacterInitialisationComplete = false;
    engine::Ref<HeroStats> _HeroStatRef;

    // Raised before the model is taken back, so the mission hero drops what its hand holds.
    static inline engine::Event<> OnHeroModelReturnEvent;

    engine::GameObject* CurrSelected() const { return mCurrSelected.Get(); }
    bool IsSecondHomeVisited() const { return mIsSecondHomeVisited; }
    void SetIsSecondHomeVisited(bool v) { mIsSecondHomeVisited = v; }
    engine::AssetRef GetAvatar(int avatarIndex_) const;

    void initGameHeroManager(bool isFromStart);
    void initGameHeroManager(int role, int subrole);
    void initGameHeroManager(const std::shared_ptr<BundleAssetLoadProcess>& proc, int role, int subrole);
    void UpdateCharacter(const std::shared_ptr<BundleAssetLoadProcess>& proc);
    void UpdateCharacter();
    void UpdateCharacter(int role, int subrole);
    void clearCurrentChar();
    engine::GameObject* initInBuildChar();
    engine::GameObject* initInBuildChar(int role, int subrole);

    void TakeOutFromOriginalParent(engine::Transform* newParent, bool setactive_);
    void GetBackToOriginalParent(bool destroy_);
    void TurnOnCharacter();
    void TurnOffCharacter();
    void UpdateHeroStat();

    void Awake() override;
    void OnDestroy() override;

private:
    // The held model's character, and its upgrade levels taken from the save.
    void TakeSavedLevels(int role, int subrole);

    engine::Ref<engine::GameObject> mCurrSelected;
    int mModelRole = 0, mModelSubRole = 0;
    bool mIsSecondHomeVisited = false;
};

}  // namespace dt
