/*
 * Carries an NPC's shots through the air. At start the gun fills a pool of hidden bullets under
 * itself, and a shot wakes the next one in turn. The bullet then leaves the gun's hierarchy, flies
 * straight to a point fixed when it was fired, reports its landing to the shooter's state and goes
 * back under the gun, hidden again. The gun must have started before it is asked to fire, since
 * with an empty pool the request does nothing.
 */
#include "crowd/Gun.h"

#include "core/SoundManager.h"
#include "crowd/CrowdAI.h"
#include "crowd/State.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"

namespace dt {

void BulletTrail::Reflect(engine::TypeBuilder<BulletTrail>& t) {
    t.Field("_Speed", &BulletTrail::_Speed);
}

void BulletTrail::Fire(CrowdAI* crowdAI_, engine::GameObject* target_) {
    if (!crowdAI_ || !target_) return;
    crowdAI_->ShowParticle(Location::CrowdGun);
    mCrowdAI = crowdAI_;
    mCurrentState = crowdAI_->CurrentAIState();
    mStateEntry = mCurrentState ? mCurrentState->EntryCount() : 0;
    glm::vec2 a = engine::Random::insideUnitCircle();
    glm::vec2 b = engine::Random::insideUnitCircle();
    // The aim point is half a unit up in the target's own space, scattered by less than about a
    // third of a unit along world x and y. It is not updated in flight, so a target that moves
    // does not drag the bullet along.
    mTarget = target_->transform()->TransformPoint(glm::vec3(0, 0.5f, 0)) + glm::vec3(a.x / 3, b.y / 3, 0);
    mIsBulletFired = true;
    // The home and resting place are noted on the first shot, while the bullet still hangs under
    // the gun.
    if (!parent) {
        engine::Transform* home = transform()->parent();
        parent = home ? home->gameObject() : nullptr;
        initPos = transform()->localPosition();
    }
    // Detached, so that the shooter's own movement does not carry the bullet during its flight.
    transform()->SetParent(nullptr);
}

void BulletTrail::Update() {
    if (!mIsBulletFired) return;
    transform()->SetPosition(
        engine::Vector3::MoveTowards(transform()->position(), mTarget, _Speed * engine::Time::deltaTime));
    // The exact test against zero works because MoveTowards returns the target itself once the
    // step covers the distance left.
    if (glm::length(transform()->position() - mTarget) != 0) return;
    mIsBulletFired = false;
    CrowdAI* shooter = mCrowdAI.Get();
    State* current = shooter ? shooter->CurrentAIState() : nullptr;
    // A bullet that lands after its state was left (or left and entered again) is dropped: it
    // would count towards, or complete, a state that never fired it.
    if (current && current == mCurrentState.Get() && current->EntryCount() == mStateEntry &&
        current->gameObject()->activeSelf())
        current->OnBulletReached();
    // The parent comes first, because the local position set next is measured from it.
    if (engine::GameObject* home = parent.Get()) transform()->SetParent(home->transform());
    transform()->SetLocalPosition(initPos);
    gameObject()->SetActive(false);
}

void Gun::Reflect(engine::TypeBuilder<Gun>& t) {
    t.Field("_Bullet", &Gun::_Bullet);
}

void Gun::Start() {
    mCrowdAI = gameObject()->GetComponentInParent<CrowdAI>(true);
    if (_Bullet.empty() || !engine::Templates::Get(_Bullet.name)) {
        DT_LOG_ERROR("Gun '{}': no bullet template; the gun fires nothing", name());
        return;
    }
    for (int i = 0; i < mNumber; ++i) {
        engine::GameObject* copy = engine::Instantiate(_Bullet, transform());
        if (!copy) break;
        copy->transform()->SetLocalPosition({0.06f, 0.08f, 0});
        auto* trail = copy->GetComponent<BulletTrail>();
        if (!trail) trail = copy->AddComponent<BulletTrail>();
        bullets.emplace_back(trail);
        copy->SetActive(false);
    }
}

void Gun::FireBullet(engine::GameObject* target_) {
    if (bullets.empty()) return;
    if (mIndex >= int(bullets.size())) mIndex = 0;
    if (BulletTrail* b = bullets[size_t(mIndex)].Get()) {
        // Activated before the shot, since an inactive bullet gets no Update and would not fly.
        b->gameObject()->SetActive(true);
        b->Fire(mCrowdAI.Get(), target_);
    }
    mIndex = (mIndex + 1) % int(bullets.size());
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXSound(SoundManager::SFX::SHOOT_PISTOL, false, engine::Random::Range(0.15f, 0.3f));
}

}  // namespace dt
