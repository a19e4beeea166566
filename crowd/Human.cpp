/*
 * Holds what an NPC has in common whatever its state: its configuration, bones, health bars and
 * the icons over it. Start gathers the parts from the hierarchy, and OnEnable subscribes to the
 * game's events until OnDisable. Events do not show an icon directly: they set a wish flag, and
 * Update turns the icon on or off by the hero's distance while that flag is set. Hiding clears the
 * flag and acts at once. Health bars are redrawn from Update too, when a stale mark says that
 * there is something new to draw.
 */
#include "crowd/Human.h"

#include "crowd/AIConfig.h"
#include "crowd/Arrow.h"
#include "crowd/CostumeConfig.h"
#include "crowd/Crowd.h"
#include "crowd/HealthBar.h"
#include "crowd/SpeechBubble.h"
#include "crowd/State.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

namespace {
// The hero's position for every NPC's icon ranges: read once a frame, not once an NPC.
glm::vec3 HeroPositionThisFrame(HeroScript& hero) {
    static int frame = -1;
    static uint64_t id = 0;
    static glm::vec3 at{};
    // The id is compared as well as the frame, so a hero replaced within one frame is not answered
    // with the old one's position.
    if (frame != engine::Time::frameCount || id != hero.GetInstanceID()) {
        frame = engine::Time::frameCount;
        id = hero.GetInstanceID();
        at = hero.transform()->position();
    }
    return at;
}
}  // namespace

void Human::Reflect(engine::TypeBuilder<Human>& t) {
    t.Field("_GoToNextState", &Human::_GoToNextState);
}

NpcRole Human::Role() const {
    // Before Start has cached the config, it is searched for on each call, so the role can be
    // asked for early. An NPC without a config counts as Normal.
    AIConfig* c = mAIConfig ? mAIConfig.Get() : gameObject()->GetComponentInParent<AIConfig>(true);
    return c ? c->Role() : NpcRole::Normal;
}
bool Human::NormalOptional() const {
    AIConfig* c = mAIConfig ? mAIConfig.Get() : gameObject()->GetComponentInParent<AIConfig>(true);
    return c && c->NormalOptional();
}
bool Human::EnemyOptional() const {
    AIConfig* c = mAIConfig ? mAIConfig.Get() : gameObject()->GetComponentInParent<AIConfig>(true);
    return c && c->EnemyOptional();
}
bool Human::IsMeleeIconShown() const {
    return mMeleeIcon && mMeleeIcon->activeSelf();
}
State* Human::FirstState() const {
    return mAIConfig ? mAIConfig->FirstState() : nullptr;
}

HeroScript* Human::Hero() {
    // A scene without a hero is searched again at most every 30 frames, not by every NPC each frame.
    if (!mHero && (mHeroSearchFrame < 0 || engine::Time::frameCount - mHeroSearchFrame >= 30)) {
        // Noted before the search, so a failed search also starts the wait: after a miss at frame
        // 100 the next try comes at frame 130 or later.
        mHeroSearchFrame = engine::Time::frameCount;
        mHero = HeroScript::Instance();
    }
    return mHero.Get();
}

MissionManager* Human::MissionManagerRef() {
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

bool Human::MissionIsOver() {
    MissionManager* rules = MissionManagerRef();
    return rules && rules->GameOver();
}

engine::GameObject* Human::RootObject() const {
    engine::Transform* parent = transform()->parent();
    // The NPC's root is the parent of this object; without a parent the object stands for itself.
    return parent ? parent->gameObject() : gameObject();
}

std::optional<MissionManager::HolderType> Human::HeldProp() const {
    // Inactive children are skipped, so a hidden prop does not count as held. An empty result
    // means no prop component at all, which differs from a prop whose type is None.
    if (auto* prop = gameObject()->GetComponentInChildren<HolderInstance>(false)) return prop->HolderType();
    return std::nullopt;
}

void Human::OnEnable() {
    if (!mThrowableIcon) {
        if (auto* icon = gameObject()->GetComponentInChildren<ThrowableIcon>(true)) {
            mThrowableIcon = icon->gameObject();
            // -1 equals neither on nor off, so the next SetIconActive call writes the flag
            // whatever the icon's real state is.
            mThrowableIconSet = -1;
        }
    }
    // The handlers capture this object, so an event added here needs its matching Remove in
    // OnDisable, or it could call into an NPC that is gone.
    MissionManager::OnMissionEvent.Add(this, [this](MissionManager::MissionEvent e, engine::GameObject* go) {
        cbMissionEventReceiver(e, go);
    });
    HeroScript::OnWeaponChangeEvent.Add(this, [this](WeaponType w) { cbHeroWeaponChangeEventReceiver(w); });
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Add(this, [this] { cbOnPlayButtonClickedEvent(); });
    HeroScript::OnMeleeStateChangeEvent.Add(this, [this](MeleeState s) { cbMeleeStateChangeEvent(s); });
    MissionManager::OnGameOverEvent.Add(this, [this] { cbGameOverEventReceiver(); });
    FpsHandlerSignals::OnScopeStateChange.Add(this, [this](bool s) { cbScopeEventReceiver(s); });
    InGameHudManager::OnGamePause.Add(this, [this](bool p) { cbOnApplicationPauseEventReceiver(p); });
}

void Human::OnDisable() {
    MissionManager::OnMissionEvent.Remove(this);
    HeroScript::OnWeaponChangeEvent.Remove(this);
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Remove(this);
    HeroScript::OnMeleeStateChangeEvent.Remove(this);
    MissionManager::OnGameOverEvent.Remove(this);
    FpsHandlerSignals::OnScopeStateChange.Remove(this);
    InGameHudManager::OnGamePause.Remove(this);
}

void Human::Start() {
    mConstumeConfig = gameObject()->GetComponentInParent<CostumeConfig>(true);
    mAIConfig = gameObject()->GetComponentInParent<AIConfig>(true);
    mAttributeConfig = gameObject()->GetComponentInParent<AttributeConfig>(true);
    mCrowdAnimator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    for (auto* bone : gameObject()->GetComponentsInChildren<LocalTransform>(false)) {
        // The first bone found for a kind is kept, and a later one is logged and skipped.
        if (mBonesDictionary.count(bone->BoneType())) {
            DT_LOG_ERROR("Human '{}': two bones are marked {}; '{}' is ignored", RootObject()->name,
                         EngineEnumNames(bone->BoneType())[size_t(bone->BoneType())],
                         bone->gameObject()->name);
            continue;
        }
        mBonesDictionary[bone->BoneType()] = bone->gameObject();
    }
    if (auto it = mBonesDictionary.find(Bones::BoneType::HeadJ); it != mBonesDictionary.end())
        mHeadJ = it->second;
    else
        DT_LOG_ERROR("Human '{}': the model has no HeadJ bone", RootObject()->name);
    if (mConstumeConfig) mGender = mConstumeConfig->Gender();
    if (mAIConfig) mStartOnNavigation = mAIConfig->StartOnNavigation();
    if (mAttributeConfig) {
        SetHealth(mAttributeConfig->Health());
        mDamage = mAttributeConfig->Damage();
        mMeleePower = mAttributeConfig->MeleePower();
    } else {
        DT_LOG_ERROR("Human '{}': no AttributeConfig on the NPC", RootObject()->name);
    }
    mAgent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (auto* arrow = gameObject()->GetComponentInChildren<Arrow>(true)) {
        mMeleeIcon = arrow->gameObject();
        mMeleeIconSet = -1;
    }
    mSpeechBubble = gameObject()->GetComponentInChildren<SpeechBubble>(true);
    if (mSpeechBubble) mSpeechBubble->gameObject()->SetActive(false);
    // Both icons are forced off first. ShowMeleeIcon then merely sets the wish, and the icon
    // appears in a later Update if the hero is in range.
    SetIconActive(mMeleeIcon, mMeleeIconSet, false);
    SetIconActive(mThrowableIcon, mThrowableIconSet, false);
    ShowMeleeIcon();
}

void Human::Update() {
    // Comes before the dead check, so the hit that kills the NPC still reaches its bars.
    if (mHealthBarsStale) UpdateHealthBars();
    if (mIsDead) return;
    // The hero is looked up only while an icon is wanted. Without a hero the distance stays at
    // 1e9, which turns a wanted icon off for any range below that.
    HeroScript* hero = (mShowMeleeIconFlag || mShowThrowableIconFlag) ? Hero() : nullptr;
    float d = 1e9f;
    if (hero) {
        engine::Transform* t = transform();
        // The world position is read again only when the pose stamp has changed, so an NPC that
        // stands still reuses the last one.
        if (const uint64_t stamp = t->LatestPoseStamp(); stamp != mReadStamp) {
            mReadStamp = stamp;
            mReadPosition = t->position();
        }
        d = glm::length(mReadPosition - HeroPositionThisFrame(*hero));
    }
    // The melee icon has a near limit as well as a far one and goes off when the hero is very
    // close. The throwable icon has just the far limit.
    if (mShowMeleeIconFlag) SetIconActive(mMeleeIcon, mMeleeIconSet, d > mMinRange && d < mMaxRange);
    if (mShowThrowableIconFlag) SetIconActive(mThrowableIcon, mThrowableIconSet, d < mThrowableRange);
}

void Human::AttachHealthBar(HealthBar* bar) {
    // A bar that registers twice is kept once, so it is not redrawn twice.
    for (const auto& b : mHealthBars)
        if (b.Get() == bar) return;
    mHealthBars.emplace_back(bar);
    // Marks the bars stale so that a newly attached one takes the current health at the next
    // Update.
    mHealthBarsStale = true;
}

void Human::UpdateHealthBars() {
    // A bar that is not running keeps the change until it runs again, as its own poll did.
    bool left = false;
    for (const auto& ref : mHealthBars) {
        HealthBar* bar = ref.Get();
        if (!bar) continue;
        if (bar->isActiveAndEnabled())
            bar->Redraw();
        else
            left = true;
    }
    // Stays set while some bar was skipped, so the next Update tries again. The running bars are
    // then called again too, but return early if the health is unchanged.
    mHealthBarsStale = left;
}

// Only this NPC sets its icons' active flags, so the flag it set last is the flag they have.
void Human::SetIconActive(const engine::Ref<engine::GameObject>& icon, int8_t& set, bool active) {
    // Update calls this each frame for a wanted icon, and this check keeps SetActive to real
    // changes.
    if (set == int8_t(active)) return;
    engine::GameObject* g = icon.Get();
    // With no icon the remembered flag is left alone, so it never claims a state that was not
    // applied.
    if (!g) return;
    g->SetActive(active);
    set = int8_t(active);
}

void Human::ShowMeleeIcon() {
    // A dead NPC or a finished mission refuses the wish, so a late weapon or melee event cannot
    // bring the icon back.
    if (!mIsDead && !MissionIsOver()) mShowMeleeIconFlag = true;
}
void Human::ShowThrowableIcon() {
    if (!mIsDead && !MissionIsOver()) mShowThrowableIconFlag = true;
}
void Human::HideMeleeIcon() {
    // The flag has to go as well as the icon, or the next Update could switch the icon on again.
    mShowMeleeIconFlag = false;
    SetIconActive(mMeleeIcon, mMeleeIconSet, false);
}
void Human::HideThrowableIcon() {
    mShowThrowableIconFlag = false;
    SetIconActive(mThrowableIcon, mThrowableIconSet, false);
}

void Human::cbHeroWeaponChangeEventReceiver(WeaponType type_) {
    switch (type_) {
        case WeaponType::Melee:
        case WeaponType::Gun:
            // Melee weapons and guns share one icon. In every case here at most one of the two
            // wishes stays set.
            ShowMeleeIcon();
            HideThrowableIcon();
            break;
        case WeaponType::Throwable:
            ShowThrowableIcon();
            HideMeleeIcon();
            break;
        case WeaponType::Utility:
            HideMeleeIcon();
            HideThrowableIcon();
            break;
    }
}

void Human::cbMeleeStateChangeEvent(MeleeState state_) {
    if (state_ == MeleeState::START)
        HideMeleeIcon();
    else if (state_ == MeleeState::END)
        ShowMeleeIcon();
}

void Human::cbGameOverEventReceiver() {
    HideMeleeIcon();
    HideThrowableIcon();
}

void Human::PresenceHighLight() {
    // The search includes inactive children. An NPC without a Crowd component keeps its colour.
    if (auto* crowd = gameObject()->GetComponentInChildren<Crowd>(true))
        crowd->ChangeCharacterColor({1, 0, 0, 1});
}

void Human::PresenceNormal() {
    if (auto* crowd = gameObject()->GetComponentInChildren<Crowd>(true))
        crowd->ChangeCharacterColorToDefault();
}

void Human::cbScopeEventReceiver(bool scoped_) {
    // Leaving the scope restores nothing here. The icons return with a later event that shows
    // them, such as a weapon change.
    if (!scoped_) return;
    HideMeleeIcon();
    HideThrowableIcon();
}

}  // namespace dt
