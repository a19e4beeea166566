/*
 * Gives the guards of a boss evenly spaced points on a ring one unit around him. Each guard's
 * Start finds the boss's CrowdAI and registers with the BossManager on that object, adding one if
 * needed. BossManager::Start closes the list and calls StartMoving on the guards, which fixes
 * their points; Update then watches for arrival. Guards must register before the manager starts,
 * because the angles depend on the final count.
 */
#include "crowd/CoverBoss.h"

#include <cmath>
#include <numbers>

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/Mesh.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void CoverBoss::Reflect(engine::TypeBuilder<CoverBoss>& t) {
    t.Field("_Boss", &CoverBoss::_Boss);
}

void CoverBoss::Start() {
    Movement::Start();
    InstantiateHolder();
    auto* boss = _Boss ? _Boss->gameObject()->GetComponentInChildren<CrowdAI>(true) : nullptr;
    // The reference moves from the authored object to the one that holds the CrowdAI, so the ring
    // centres on that one. With no CrowdAI it becomes null, and StartMoving then does nothing.
    _Boss = boss ? boss->transform() : nullptr;
    CrowdAI* ai = CrowdAIInstance();
    if (!boss) {
        DT_LOG_ERROR("CoverBoss '{}': no boss with an NPC controller; the guard stands", name());
        return;
    }
    auto* manager = boss->gameObject()->GetComponent<BossManager>();
    if (!manager) manager = boss->gameObject()->AddComponent<BossManager>();
    if (!manager->Register(gameObject()))
        DT_LOG_WARNING("CoverBoss '{}': the ring around '{}' is already laid out; the guard stands", name(),
                       boss->gameObject()->name);
    // Until the ring gives it a point the guard stays where it is (not at the world origin).
    if (mHasPoint && ai && ai->Agent() && ai->Agent()->isActiveAndEnabled() && ai->Agent()->isOnNavMesh())
        ai->Agent()->SetDestination(mDirection);
}

void CoverBoss::StartMoving(int counter_, int totalGuys_) {
    if (totalGuys_ <= 0 || !_Boss) return;
    // Guard 1 of 4 gets 1 * 2π / 4 = π/2, which puts its point at the boss's position plus (0, 0,
    // 1). A total of 0 is turned away above because it would divide by zero here.
    float angle = float(counter_) * (2.f * std::numbers::pi_v<float> / float(totalGuys_));
    mDirection = _Boss->position() + glm::vec3(std::cos(angle), 0, std::sin(angle)) * 1.f;
    mHasPoint = true;
    engine::GameObject* marker = engine::GameObject::CreatePrimitive(engine::PrimitiveType::Cube);
    marker->name = "CoverPoint";
    marker->transform()->SetPosition(mDirection);
    marker->transform()->SetLocalScale(glm::vec3(0.1f));
    if (auto* r = marker->GetComponent<engine::MeshRenderer>()) r->material()->color = engine::Color::black();
}

void CoverBoss::Update() {
    Movement::Update();
    // Until StartMoving has run, mDirection is no real target, so arrival is not tested against
    // it.
    if (!NpcAlive() || !mHasPoint) return;
    if (ArrivedAt(mDirection)) OnCompleted();
}

std::vector<glm::vec3> CoverBoss::GetPosition(glm::vec3 pivot_, int vectorsCount_) {
    std::vector<glm::vec3> out;
    // The limits protect the step below: 0 points would divide by zero, and 361 would give a step
    // of 0 and a loop that never ends.
    if (vectorsCount_ < 1 || vectorsCount_ > 360) {
        DT_LOG_ERROR("CoverBoss.GetPosition: {} points do not fit a ring of whole degrees", vectorsCount_);
        return out;
    }
    int step = 360 / vectorsCount_;
    for (int a = 0; a < 360; a += step) {
        float r = float(a) * std::numbers::pi_v<float> / 180.f;
        out.push_back(pivot_ + glm::vec3(std::cos(r), 0, std::sin(r)));
    }
    return out;
}

bool BossManager::Register(engine::GameObject* guard_) {
    if (mLaidOut) return false;
    gos.emplace_back(guard_);
    return true;
}

void BossManager::Start() {
    // Closing the list first keeps the total fixed; a later guard gets false from Register.
    mLaidOut = true;
    int total = int(gos.size());
    // The index is the order of registration. A guard that is gone by now is skipped but still
    // counted, so its place on the ring stays empty and the others keep their spacing.
    for (int i = 0; i < total; ++i)
        if (engine::GameObject* go = gos[size_t(i)].Get())
            if (auto* cover = go->GetComponent<CoverBoss>()) cover->StartMoving(i, total);
}

}  // namespace dt
