/*
 * Owns the one hero model on show: builds it from a template or a downloaded bundle, gives it the
 * saved upgrade levels, and lends it to other parents. The init methods clear the old model, make
 * the new one, park it hidden under the manager and then set the completion flag. The role and
 * subrole of the model are remembered beside it, so that each loan can take the levels from the
 * save again. HeroStats holds a copy of the gun figures for display of the current character.
 */
#include "data/GameHeroManager.h"

#include "core/lumaro/BundleAssetLoadProcess.h"
#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"

namespace dt {

using engine::CheckedAt;

namespace {
void Reset(engine::Transform* t) {
    t->SetLocalPosition({0, 0, 0});
    // glm's constructor takes w first, so this is the identity rotation. The scale is left as it
    // was.
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
}
}  // namespace

// Copies the figures of the character the database marks as current, which need not be the model
// held here. The copy does not follow later changes, so call this again after them; without a
// database the old figures stay.
void HeroStats::UpdateStat() {
    CharDBManager* db = CharDBManager::Instance();
    if (!db) return;
    int r = db->currentRole, c = db->currentSubRole;
    mPower = db->getGunPower(r, c);
    mRange = db->getGunRange(r, c);
    mZoom = db->getGunZoom(r, c);
    mStability = db->getGunStability(r, c);
    mClipSize = db->getGunClipSize(r, c);
    mMelee = db->getGunMeleePower(r, c);
}

void GameHeroManager::Reflect(engine::TypeBuilder<GameHeroManager>& t) {
    t.Field("firstChar", &GameHeroManager::firstChar)
        .Field("secondChar", &GameHeroManager::secondChar)
        .Field("thirdChar", &GameHeroManager::thirdChar)
        .Field("fourthChar", &GameHeroManager::fourthChar)
        .Field("_RoleAvatar", &GameHeroManager::_RoleAvatar);
}

void GameHeroManager::Awake() {
    // A manager that does not get the instance stops here and builds no model.
    if (!ClaimInstance()) return;
    // Fetched before the init call below, which refreshes the stats through this reference.
    _HeroStatRef = GetComponent<HeroStats>();
    CharDBManager* db = CharDBManager::Instance();
    // For any character other than the first no model is built here; one of the init or update
    // calls has to do it.
    if (!db || db->isFirstChar()) initGameHeroManager(false);
}

void GameHeroManager::OnDestroy() {
    ReleaseInstance();
}

engine::AssetRef GameHeroManager::GetAvatar(int avatarIndex_) const {
    const engine::AssetRef* a = CheckedAt(_RoleAvatar, avatarIndex_, "GetAvatar");
    return a ? *a : engine::AssetRef{};
}

void GameHeroManager::initGameHeroManager(bool) {
    clearCurrentChar();
    mCurrSelected = initInBuildChar();
    GetBackToOriginalParent(false);
    TurnOffCharacter();
    if (HeroStats* s = _HeroStatRef.Get()) s->UpdateStat();
    isCharacterInitialisationComplete = true;
}

void GameHeroManager::initGameHeroManager(int role, int subrole) {
    clearCurrentChar();
    // The old model is already cleared, so a pair that has no template leaves the manager without
    // a model, and the steps below then pass over it.
    mCurrSelected = initInBuildChar(role, subrole);
    GetBackToOriginalParent(false);
    TurnOffCharacter();
    if (HeroStats* s = _HeroStatRef.Get()) s->UpdateStat();
    isCharacterInitialisationComplete = true;
}

void GameHeroManager::initGameHeroManager(const std::shared_ptr<BundleAssetLoadProcess>& proc, int role,
                                          int subrole) {
    UpdateCharacter(proc);
    // UpdateCharacter has just applied the levels of the database's current character. This call
    // makes the requested pair the one that counts, for the levels now and for later loans.
    TakeSavedLevels(role, subrole);
    GetBackToOriginalParent(false);
    TurnOffCharacter();
    isCharacterInitialisationComplete = true;
    if (CharDBManager* db = CharDBManager::Instance()) {
        // The role is checked first, then the subrole within that role's list; if either is out of
        // range the download states stay untouched.
        auto* states = CheckedAt(db->characterDownloadState, role, "initGameHeroManager role");
        int* state = states ? CheckedAt(*states, subrole, "initGameHeroManager character") : nullptr;
        if (state) *state = CharDBManager::DOWNLOAD_COMPLETE_STATE;
    }
}

void GameHeroManager::UpdateCharacter(const std::shared_ptr<BundleAssetLoadProcess>& proc) {
    clearCurrentChar();
    mCurrSelected = proc ? proc->GetGameObjectFromAsset() : nullptr;
    if (!mCurrSelected) {
        DT_LOG_ERROR("GameHeroManager: the downloaded character holds no model");
        return;
    }
    CharDBManager* db = CharDBManager::Instance();
    TakeSavedLevels(db ? db->currentRole : 0, db ? db->currentSubRole : 0);
}

void GameHeroManager::TakeSavedLevels(int role, int subrole) {
    // Remembered even when no model is held. TakeOutFromOriginalParent uses the pair to read the
    // levels again.
    mModelRole = role;
    mModelSubRole = subrole;
    if (engine::GameObject* model = mCurrSelected.Get())
        CharUpgradeManager::takeLevelsFromSaveDB(*model, role, subrole);
}

void GameHeroManager::UpdateCharacter() {
    clearCurrentChar();
    mCurrSelected = initInBuildChar();
}

void GameHeroManager::UpdateCharacter(int role, int subrole) {
    clearCurrentChar();
    mCurrSelected = initInBuildChar(role, subrole);
}

void GameHeroManager::clearCurrentChar() {
    if (engine::GameObject* model = mCurrSelected.Get()) {
        // Detached and hidden now (the destroy waits for the frame's end), so the new model is the
        // only one under the manager from here on.
        model->SetActive(false);
        model->transform()->SetParent(nullptr, false);
        engine::Destroy(model);
    }
    mCurrSelected = nullptr;
}

engine::GameObject* GameHeroManager::initInBuildChar() {
    CharDBManager* db = CharDBManager::Instance();
    return db ? initInBuildChar(db->currentRole, db->currentSubRole) : initInBuildChar(0, 0);
}

// Four pairs have a template: (0,0), (0,1), (1,0) and (2,0). Any other pair returns whatever is
// held, which is null after clearCurrentChar.
engine::GameObject* GameHeroManager::initInBuildChar(int role, int subrole) {
    const engine::TemplateRef* t = nullptr;
    if (role == 0 && subrole == 0) t = &firstChar;
    if (role == 0 && subrole == 1) t = &secondChar;
    if (role == 1 && subrole == 0) t = &thirdChar;
    if (role == 2 && subrole == 0) t = &fourthChar;
    if (!t) return mCurrSelected.Get();
    // Assigned before the levels are taken, because TakeSavedLevels works on the held model.
    mCurrSelected = engine::Instantiate(*t);
    TakeSavedLevels(role, subrole);
    return mCurrSelected.Get();
}

void GameHeroManager::TakeOutFromOriginalParent(engine::Transform* newParent, bool setactive_) {
    // With nothing held, the first child of the scene object "GameHeroList" is adopted and treated
    // as the database's current character, or as (0,0) without a database.
    if (!mCurrSelected) {
        engine::GameObject* list = engine::GameObject::Find("GameHeroList");
        if (list && list->transform()->childCount() > 0) {
            mCurrSelected = list->transform()->GetChild(0)->gameObject();
            CharDBManager* db = CharDBManager::Instance();
            mModelRole = db ? db->currentRole : 0;
            mModelSubRole = db ? db->currentSubRole : 0;
        }
    }
    engine::GameObject* model = mCurrSelected.Get();
    if (!model) {
        DT_LOG_ERROR("GameHeroManager: no hero model to lend");
        return;
    }
    // Read again on every loan, so an upgrade saved while the model was parked shows on it.
    TakeSavedLevels(mModelRole, mModelSubRole);
    if (setactive_) model->SetActive(true);
    model->transform()->SetParent(newParent, false);
    // Done after the change of parent, so the model sits at the new parent's origin whatever its
    // earlier offset was.
    Reset(model->transform());
}

void GameHeroManager::GetBackToOriginalParent(bool destroy_) {
    engine::GameObject* model = mCurrSelected.Get();
    if (!model) return;
    // Raised before the model moves, so listeners still find it under the borrowing parent. With
    // no model held, the return above skips the event and the destroy alike.
    if (!OnHeroModelReturnEvent.IsEmpty()) OnHeroModelReturnEvent.Raise();
    model->transform()->SetParent(transform(), false);
    Reset(model->transform());
    model->SetActive(false);
    // Destroys the manager's own object, under which the model has just been put back.
    if (destroy_) engine::Destroy(gameObject());
}

void GameHeroManager::TurnOnCharacter() {
    if (engine::GameObject* m = mCurrSelected.Get()) m->SetActive(true);
}
void GameHeroManager::TurnOffCharacter() {
    if (engine::GameObject* m = mCurrSelected.Get()) m->SetActive(false);
}
void GameHeroManager::UpdateHeroStat() {
    if (HeroStats* s = _HeroStatRef.Get()) s->UpdateStat();
}

}  // namespace dt
