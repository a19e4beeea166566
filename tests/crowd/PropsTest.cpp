// The NPC props and indicators: the gun's bullet pool, the health bar, the speech bubble and the
// props that a state leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "crowd/Gun.h"
#include "crowd/GunAttack.h"
#include "crowd/HealthBar.h"
#include "crowd/SpeechBubble.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/Renderer.h"
#include "platform/engine/graphics/TextMesh.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;
using dt::State;

class Gun : public CrowdTest {
protected:
    void SetUp() override {
        npc = MakeNpc("Shooter", NpcRole::Enemy);
        auto* hold = AddState<State>(npc, "Hold");
        hold->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
        driver.Step();
        npc->SetAIState(hold);
        hold->InstantiateHolder();
        driver.Step();  // the gun makes its bullets
        gun = npc->gameObject()->GetComponentInChildren<dt::Gun>(true);
    }
    CrowdAI* npc = nullptr;
    dt::Gun* gun = nullptr;
};

TEST_F(Gun, EightBulletsWaitAtHome) {
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->Bullets().size(), 8u);
    for (const auto& b : gun->Bullets()) {
        EXPECT_EQ(b->transform()->parent(), gun->transform());
        EXPECT_EQ(b->transform()->localPosition(), glm::vec3(0.06f, 0.08f, 0));
        EXPECT_FALSE(b->gameObject()->activeSelf());
    }
}

// The ninth shot takes the first bullet again, still in flight: it turns to the new target and
// still comes home when it lands.
TEST_F(Gun, TheNinthShotReusesTheFirstBullet) {
    ASSERT_NE(gun, nullptr);
    auto* near = engine::GameObject::Create("Near");
    near->transform()->SetPosition({0, 0, 8});
    auto* far = engine::GameObject::Create("Far");
    far->transform()->SetPosition({20, 0, 0});
    for (int i = 0; i < 8; ++i) gun->FireBullet(near);
    EXPECT_EQ(gun->Index(), 0);
    dt::BulletTrail* first = gun->Bullets()[0].Get();
    EXPECT_LT(glm::distance(first->Target(), glm::vec3(0, 0.5f, 8)), 0.5f);
    gun->FireBullet(far);
    EXPECT_EQ(gun->Index(), 1);
    EXPECT_TRUE(first->IsFired());
    EXPECT_LT(glm::distance(first->Target(), glm::vec3(20, 0.5f, 0)), 0.5f);
    for (const auto& b : gun->Bullets()) EXPECT_TRUE(b->IsFired());
    ASSERT_TRUE(driver.StepUntil([&] { return !first->IsFired(); }, 600));
    EXPECT_EQ(first->transform()->parent(), gun->transform());
    EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0.06f, 0.08f, 0));
    EXPECT_FALSE(first->gameObject()->activeSelf());
}

// The aim point: the target's local (0, 0.5, 0) in world space, spread by up to 1/3 in world x
// and y only.
TEST_F(Gun, AimPointsSpreadAThirdAroundTheTargetsChest) {
    ASSERT_NE(gun, nullptr);
    auto* target = engine::GameObject::Create("Lying");
    target->transform()->SetPosition({1, 0, 6});
    target->transform()->SetEulerAngles({0, 0, 90});  // its local up is world -x
    glm::vec3 centre = target->transform()->TransformPoint({0, 0.5f, 0});
    ASSERT_NEAR(centre.x, 0.5f, 1e-5f);
    glm::vec2 lo(1), hi(-1);
    for (int i = 0; i < 400; ++i) {
        gun->FireBullet(target);
        glm::vec3 d = gun->Bullets()[size_t((gun->Index() + 7) % 8)]->Target() - centre;
        EXPECT_LE(std::abs(d.x), 1.f / 3 + 1e-6f);
        EXPECT_LE(std::abs(d.y), 1.f / 3 + 1e-6f);
        EXPECT_NEAR(d.z, 0, 1e-6f);
        lo = glm::min(lo, glm::vec2(d.x, d.y));
        hi = glm::max(hi, glm::vec2(d.x, d.y));
    }
    // The spread uses the whole window.
    EXPECT_LT(lo.x, -0.25f);
    EXPECT_GT(hi.x, 0.25f);
    EXPECT_LT(lo.y, -0.25f);
    EXPECT_GT(hi.y, 0.25f);
}

class HealthBar : public CrowdTest {
protected:
    // An NPC of `health` whose bar starts at the x scale `startScale`.
    void Make(float health, float startScale) {
        npc = MakeNpc("Npc", NpcRole::Normal);
        npc->RootObject()->GetComponent<dt::AttributeConfig>()->_Health = health;
        npc->RootObject()->GetComponent<dt::AIConfig>()->_NormalOptional = true;
        healthBar = npc->gameObject()->GetComponentInChildren<dt::HealthBar>(true);
        ASSERT_NE(healthBar, nullptr);
        bar = healthBar->transform()->GetChild(0);
        glm::vec3 s = bar->localScale();
        bar->SetLocalScale({startScale, s.y, s.z});
        driver.Step(2);
    }
    bool Shown() const {
        return healthBar->gameObject()->GetComponent<engine::Renderer>()->enabled() &&
               bar->gameObject()->GetComponent<engine::Renderer>()->enabled();
    }
    CrowdAI* npc = nullptr;
    dt::HealthBar* healthBar = nullptr;
    engine::Transform* bar = nullptr;
};

TEST_F(HealthBar, HiddenAtFullHealthShownAtTheFirstDamageGoneAtZero) {
    Make(100, 0.3f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->localScale().x, 1);  // drawn once at full length, while hidden
    npc->ReceivedGunFier(false, false, 40, nullptr);
    driver.Step();
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(bar->localScale().x, 0.6f);
    npc->ReceivedGunFier(false, false, 1000, nullptr);
    driver.Step();
    EXPECT_EQ(bar->localScale().x, 0);
    EXPECT_FALSE(healthBar->gameObject()->activeSelf());
}

// 9.0202 is the health the bar assumes it last drew: a health of exactly that leaves the bar alone.
TEST_F(HealthBar, AHealthOfTheStartValueLeavesTheScaleUntilItChanges) {
    Make(9.0202f, 0.3f);
    EXPECT_EQ(bar->localScale().x, 0.3f);
    EXPECT_FALSE(Shown());
    npc->ReceivedGunFier(false, false, 1, nullptr);
    driver.Step();
    EXPECT_FLOAT_EQ(bar->localScale().x, 8.0202f / 9.0202f);
    EXPECT_TRUE(Shown());
}

// A bar that is not running (its object inactive, or the bar disabled) keeps what it drew; it takes
// the hits made meanwhile in the first frame it runs again.
TEST_F(HealthBar, ABarNotRunningDrawsTheHitsOnceItRunsAgain) {
    Make(100, 0.3f);
    healthBar->gameObject()->SetActive(false);
    npc->ReceivedGunFier(false, false, 30, nullptr);
    driver.Step(2);
    EXPECT_EQ(bar->localScale().x, 1);
    EXPECT_FALSE(Shown());
    healthBar->gameObject()->SetActive(true);
    driver.Step();
    EXPECT_FLOAT_EQ(bar->localScale().x, 0.7f);
    EXPECT_TRUE(Shown());

    healthBar->SetEnabled(false);
    npc->ReceivedGunFier(false, false, 20, nullptr);
    driver.Step(2);
    EXPECT_FLOAT_EQ(bar->localScale().x, 0.7f);
    healthBar->SetEnabled(true);
    driver.Step();
    EXPECT_FLOAT_EQ(bar->localScale().x, 0.5f);
}

// A dead NPC's bar still takes the killing hit and goes.
TEST_F(HealthBar, TheKillingHitEmptiesTheBarOfTheDeadNpc) {
    Make(50, 0.3f);
    npc->ReceivedGunFier(false, false, 80, nullptr);
    ASSERT_TRUE(npc->IsDead());
    driver.Step();
    EXPECT_EQ(bar->localScale().x, 0);
    EXPECT_FALSE(healthBar->gameObject()->activeSelf());
}

// Each entry sets the bubble: a text is shown as it stands, an empty one hides the bubble.
TEST_F(CrowdTest, SpeechBubbleFollowsTheEnteredState) {
    CrowdAI* npc = MakeNpc("Talker", NpcRole::Normal);
    auto* talk = AddState<State>(npc, "Talk");
    auto* quiet = AddState<State>(npc, "Quiet");
    const std::string line(120, 'w');  // far longer than the bubble
    talk->_SpeechBubbleText = line;
    driver.Step();
    dt::SpeechBubble* bubble = npc->GetSpeechBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->gameObject()->activeSelf());
    npc->SetAIState(talk);
    driver.Step();
    EXPECT_TRUE(bubble->gameObject()->activeSelf());
    EXPECT_EQ(bubble->Text()->text, line);
    EXPECT_EQ(bubble->Text()->gameObject()->GetComponent<engine::MeshRenderer>()->sortingOrder, 10);
    EXPECT_TRUE(logs().ContainsSubstring("Length 0"));
    npc->SetAIState(quiet);
    EXPECT_FALSE(bubble->gameObject()->activeSelf());
    npc->SetAIState(talk);
    EXPECT_TRUE(bubble->gameObject()->activeSelf());
}

// Leaving a state leaves its prop where it is: the gun of a finished attack stays in the hand
// (and is what the NPC holds when it dies), and a later entry clones no second one.
TEST_F(CrowdTest, PropsStayWhereAStatesExitLeavesThem) {
    CrowdAI* npc = MakeNpc("Shooter", NpcRole::Enemy);
    CrowdAI* victim = MakeNpc("Victim", NpcRole::Enemy, {0, 0, 2});
    MakeNpc("Boss", NpcRole::Enemy, {5, 0, 5});  // keeps the mission open
    auto* attack = AddState<dt::GunAttack>(npc, "GunAttack");
    attack->_Target = victim->RootObject()->transform();
    attack->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
    attack->_TotalShoots = 1;
    State* idle = AddState<State>(npc, "Idle2");
    attack->_NextState = idle;
    driver.Step();
    npc->SetAIState(attack);
    ASSERT_TRUE(driver.StepUntil([&] { return npc->CurrentAIState() == idle; }, 600));
    auto* gun = npc->gameObject()->GetComponentInChildren<dt::HolderInstance>();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->gameObject()->activeInHierarchy());
    EXPECT_EQ(npc->HeldProp(), dt::MissionManager::HolderType::Gun);
    npc->SetAIState(attack);
    driver.Step();
    EXPECT_EQ(npc->gameObject()->GetComponentsInChildren<dt::HolderInstance>(true).size(), 1u);
}

}  // namespace
}  // namespace crowdtest
