// The hero rig on its animator graph: the graph's names and events, the state tracker, the entry
// relay, the throw release, and choosing nodes over a navigation mesh (a ladder, an unreachable
// node, the landing of a jump).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroAnimationEventReceiver.h"
#include "gameplay/HeroScript.h"
#include "gameplay/Locator.h"
#include "gameplay/MicroMovement.h"
#include "gameplay/ReachableLocation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/QualitySettings.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/ui/Image.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::HeroAnimData;
using dt::HeroScript;
using dt::Location;
using dt::MicroMovement;
using dt::ReachableLocation;
using dt::ThrowableType;
using dt::WeaponType;
using gameplaytest::StandInNpc;

namespace {

// Builds a hero from the animator graph alone and waits on its states. The current state is a
// static on HeroScript, so the tests read it without going through the instance.
class HeroRig : public gameplaytest::GameplayTest {
protected:
    // The rig on the hero's graph, without the game's databases (the animator runs at once).
    HeroScript* MakeRig() {
        auto* go = engine::GameObject::Create("HeroRig");
        // The object stays inactive until the controller and all three components are in place, so
        // the hero finds the animator and its graph when it starts.
        go->SetActive(false);
        go->AddComponent<engine::Animator>()->SetController("Hero");
        hero = go->AddComponent<HeroScript>();
        go->AddComponent<dt::HeroAnimationEventReceiver>();
        go->SetActive(true);
        driver.Step();
        return hero;
    }
    bool StepUntilState(int32_t state, int frames = 120) {
        // The state may already be the new one while layer 0 is still blending, so both conditions
        // are needed before a test may rely on it. The result is false when the frame limit runs
        // out.
        return driver.StepUntil(
            [&] { return HeroScript::sCurrState == state && !hero->Anim()->IsInTransition(0); }, frames);
    }
    HeroScript* hero = nullptr;
};

TEST_F(HeroRig, TheGraphHoldsEveryNameOfHeroAnimDataAndTheEventsOfTheClips) {
    auto graph = engine::AnimatorControllerLibrary::Load("Hero");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->states.size(), 45u);
    const int32_t states[] = {HeroAnimData::STATE_ENTRY_DECISION,
                              HeroAnimData::STATE_ENTRY_00,
                              HeroAnimData::STATE_ENTRY_01,
                              HeroAnimData::STATE_IDLE,
                              HeroAnimData::STATE_MOVEMENT_UTILITY,
                              HeroAnimData::STATE_PULL_IN_OBJECT,
                              HeroAnimData::STATE_MOVEMENT_ANTICIPATION,
                              HeroAnimData::STATE_MOVEMENT_LANDING,
                              HeroAnimData::STATE_AIM_MELEE_PRE,
                              HeroAnimData::STATE_MELEE_SUCCESS_10,
                              HeroAnimData::STATE_WAIT_FOR_IMMEDIATE_ATTACK,
                              HeroAnimData::STATE_SHOOT_SHOT_GUN,
                              HeroAnimData::STATE_CELEBRATION_STEP03};
    // The search returns an index, with a negative one for a missing state; streaming the hash
    // names the state that failed.
    for (int32_t s : states) EXPECT_GE(graph->FindState(s), 0) << s;
    int triggers = 0;
    // Adds 1 for each parameter of trigger type, as a bool counts as 0 or 1. The rest must then
    // number 18, for 34 parameters in all.
    for (auto& p : graph->parameters) triggers += p.type == engine::AnimatorParameterType::Trigger;
    EXPECT_EQ(triggers, 16);
    EXPECT_EQ(graph->parameters.size() - size_t(triggers), 18u);
    for (int32_t p : {HeroAnimData::PARAM_SPEED, HeroAnimData::PARAM_ENTRY_ID, HeroAnimData::PARAM_OBJECT_ID,
                      HeroAnimData::TRIGGER_OBJECT_PULL_OUT, engine::StringToHash("Interrupt_Aim"),
                      engine::StringToHash("Interrupt_Crouch")})
        EXPECT_GE(graph->FindParameter(p), 0) << p;

    std::set<std::string> events;
    for (auto& s : graph->states) {
        // An event can sit on the state or on its clip, and a state may have no clip, so both
        // sources are merged and the clip is tested for null.
        for (auto& e : s.events) events.insert(e.functionName);
        if (s.clip)
            for (auto& e : s.clip->events) events.insert(e.functionName);
    }
    for (const char* name :
         {"cbGoToStartLocation", "cbGoToFirstPersonView", "cbAnticipationOver", "cbLandingOver",
          "StandAndAim", "cbThrowEventReceiver", "BulletFier", "cbObjectPullInOver", "cbObjectPullOutOver",
          "EntryOneStarted", "EntryOneEnded", "EntryTwoStarted", "EntryTwoEnded"})
        EXPECT_TRUE(events.count(name)) << name;
    // One run cycle is one stride: 1.19 units at 1.7647059 strides a second.
    const auto& run = graph->states[size_t(graph->FindState(HeroAnimData::STATE_MOVEMENT_MELEE))];
    // The cycle lasts about 0.567 seconds, which at 1.19 units a stride moves the hero about 2.1
    // units a second.
    EXPECT_NEAR(run.length, 1.f / 1.7647059f, 1e-4f);
    EXPECT_TRUE(run.loop);
}

TEST_F(HeroRig, LeavingAReloadStateRefillsTheClip) {
    MakeRig();
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    hero->StandAndAim();
    ASSERT_TRUE(StepUntilState(HeroAnimData::STATE_AIM_PISTOL));
    // Each direct Update of the gun fires one shot here, so two calls use two bullets without
    // depending on input or on frame timing.
    hero->Gun()->Update();
    hero->Gun()->Update();
    ASSERT_EQ(hero->Gun()->BulletUsedCnt(), 2);
    hero->Anim()->SetTrigger(HeroAnimData::TRIGGER_RELOAD);
    ASSERT_TRUE(StepUntilState(HeroAnimData::STATE_RELOAD_PISTOL, 30));
    // Entering the reload state must not refill the clip; the count drops to 0 once the hero is
    // back in an aim state.
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 2);
    ASSERT_TRUE(driver.StepUntil([] { return HeroAnimData::IsInAimState(); }, 120));
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 0);
}

TEST_F(HeroRig, TheGunsAimOpensTheFirstPersonViewAndASwitchClosesIt) {
    MakeRig();
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    hero->StandAndAim();
    // The view is opened by an event during the aiming animation, so the test steps frames until
    // it arrives.
    ASSERT_TRUE(driver.StepUntil([&] { return hero->IsInFirstPersionView(); }, 90));
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Melee, dt::kNoWeaponSubType);
    // The switch has to close the view inside the call, as no frame is stepped before this check.
    // The animator then needs some frames to reach the melee aim.
    EXPECT_FALSE(hero->IsInFirstPersionView());
    EXPECT_TRUE(logs().Contains("Interrupt_Aim"));
    EXPECT_TRUE(StepUntilState(HeroAnimData::STATE_AIM_MELEE, 60));
}

TEST_F(HeroRig, NoFirstPersonViewOnceTheMissionIsDecided) {
    MM* rules = MakeRules();
    MakeRig();
    // The decision is set first and the animation's callback is called directly, so the refusal
    // comes from the callback itself and not from the animation stopping short.
    rules->SetGameOver(true);
    hero->cbGoToFirstPersonView();
    EXPECT_FALSE(hero->IsInFirstPersionView());
}

TEST_F(HeroRig, TheEntryRelayRaisesTheLegEffectsFromItsOwnObject) {
    std::vector<std::pair<Location, engine::GameObject*>> raised;
    dt::Locator::OnParticleEffectsEvent.Add(
        this, [&](Location l, engine::GameObject* s) { raised.emplace_back(l, s); });
    auto* relay = engine::GameObject::Create("Rig")->AddComponent<dt::HeroAnimationEventReceiver>();
    relay->EntryOneStarted();
    relay->EntryOneEnded();
    relay->EntryTwoStarted();
    relay->EntryTwoEnded();
    // The handler holds a reference to the local vector, so it must be removed before the test
    // returns.
    dt::Locator::OnParticleEffectsEvent.Remove(this);
    using P = std::pair<Location, engine::GameObject*>;
    // Four relay calls leave three entries, so one of them raises no leg effect. Order counts in
    // the comparison, and the source must be the relay's own object.
    EXPECT_EQ(raised, (std::vector<P>{{Location::DorvanLeg2, relay->gameObject()},
                                      {Location::DorvanLeg21, relay->gameObject()},
                                      {Location::DorvanLeg1, relay->gameObject()}}));
}

TEST_F(HeroRig, LocatorsAnswerTheirLocationAndWithGetSourceOnlyCallsFromAbove) {
    // The level has to be set before the locators are made, because each reads it when it is
    // created.
    engine::QualitySettings::SetQualityLevel(2);
    auto* model = engine::GameObject::Create("Model");
    auto make = [&](const char* name, engine::Transform* parent, bool getSource) {
        auto* go = engine::GameObject::Create(name, parent);
        go->SetActive(false);
        auto* l = go->AddComponent<dt::Locator>();
        l->_ThisLocation = Location::DorvanLeg1;
        l->_GetSource = getSource;
        go->SetActive(true);
        return l;
    };
    dt::Locator* under = make("Under", model->transform(), true);
    dt::Locator* elsewhere = make("Elsewhere", nullptr, true);
    dt::Locator* any = make("Any", nullptr, false);
    // Under is a child of the raising model and plays. Elsewhere asks for a source above it and
    // stays silent, while Any accepts the call from wherever it comes.
    dt::Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg1, model);
    // The second raise names another location, so the counts must still be 1, 0 and 1.
    dt::Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg2, model);
    EXPECT_EQ(under->PlayCount(), 1);
    EXPECT_EQ(elsewhere->PlayCount(), 0);
    EXPECT_EQ(any->PlayCount(), 1);
    engine::QualitySettings::SetQualityLevel(1);
    // Made at level 1, this locator stays silent for a raise that the one made at level 2 still
    // answers.
    dt::Locator* low = make("Low", nullptr, false);
    dt::Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg1, model);
    EXPECT_EQ(low->PlayCount(), 0);
    EXPECT_EQ(any->PlayCount(), 2);  // it keeps the quality it saw at creation
    // The quality level is global, so it is put back for the tests that follow.
    engine::QualitySettings::Reset();
}

TEST_F(HeroRig, TheThrowReleaseTakesTheNextBottleAndGoesBackToMeleeAfterTheLast) {
    MakeRig();
    std::vector<int> counts;
    HeroScript::WeaponThrowable::OnWeaponThrowableUpdateEvent.Add(
        this, [&](ThrowableType, int c) { counts.push_back(c); });
    auto& dict = hero->ThrowableWeaponDict();
    dict[ThrowableType::Bottle] = std::make_unique<HeroScript::WeaponThrowable>(ThrowableType::Bottle);
    // The map owns the weapon; this raw pointer stays valid as long as the entry is neither
    // replaced nor erased.
    auto* bottles = dict[ThrowableType::Bottle].get();
    engine::GameObject* b1 = engine::GameObject::Create("Bottle1");
    engine::GameObject* b2 = engine::GameObject::Create("Bottle2");
    bottles->Add(b1);
    bottles->Add(b2);
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Throwable, int(ThrowableType::Bottle));
    EXPECT_EQ(bottles->GO(), b1);
    StandInNpc* npc = MakeNpc("Target", dt::NpcRole::Enemy, true);
    npc->transform()->SetPosition({0, 0, 5});
    // The target is registered before the release, because the throw event carries no target of
    // its own.
    hero->RegisterHumanForThrowableAttack(npc);
    hero->cbThrowEventReceiver();
    // The release moves the next bottle into the hand at once, and the weapon stays the same while
    // bottles are left.
    EXPECT_EQ(bottles->GO(), b2);
    EXPECT_EQ(hero->CurrWeapon(), bottles);
    // The thrown bottle is already at the target, although no frame has been stepped since the
    // release.
    EXPECT_NEAR(glm::distance(b1->transform()->position(), npc->transform()->position()), 0.f, 1e-4f);
    hero->cbThrowEventReceiver();
    // With no bottle left the hand holds null and the hero falls back to melee, so the current
    // weapon is still one that can be used.
    EXPECT_EQ(bottles->GO(), nullptr);
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Melee);
    // The two Add calls report 1 and 2, and the two releases report 1 and 0.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0}));
    // Two releases were made but one target was registered, and the saved count is 1.
    EXPECT_EQ(Pref(dt::SavedData::INT_PREF::PREF_THROW_OBJECT), 1);
    // The event is static and its handler writes to the local counts, so it must not outlive the
    // test.
    HeroScript::WeaponThrowable::OnWeaponThrowableUpdateEvent.Remove(this);
}

TEST_F(HeroRig, AfterTheWinTheReleaseGoesBackToMeleeWithBottlesLeft) {
    MM* rules = MakeRules();
    MakeRig();
    auto& dict = hero->ThrowableWeaponDict();
    dict[ThrowableType::Brick] = std::make_unique<HeroScript::WeaponThrowable>(ThrowableType::Brick);
    dict[ThrowableType::Brick]->Add(engine::GameObject::Create("Brick1"));
    dict[ThrowableType::Brick]->Add(engine::GameObject::Create("Brick2"));
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Throwable, int(ThrowableType::Brick));
    rules->SetMissionSuccess(true);
    hero->cbThrowEventReceiver();
    // The release still uses up one brick, 2 - 1 = 1. With one left the hero would normally keep
    // throwing, so the change to melee comes from the won mission.
    EXPECT_EQ(dict[ThrowableType::Brick]->Cnt(), 1);
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Melee);
}

// Nodes over a 10 x 10 floor: A and B on it, Far off it; a ladder leads from A to B.
class NodesOnAMesh : public gameplaytest::GameplayTest {
protected:
    // Wires the whole set-up while the navigation object is inactive: activating it earlier would
    // start the handler without a start node, a location list or a ladder.
    NodesOnAMesh() {
        auto* floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::MeshFilter>()->mesh.name = "Plane";
        floor->AddComponent<engine::NavMeshSurface>();
        auto* navGo = engine::GameObject::Create("Navigation");
        navGo->SetActive(false);
        nav = navGo->AddComponent<dt::DirectionalNavigationHandler>();
        a = MakeNode("A", {0, 0, -3});
        b = MakeNode("B", {0, 0, 3});
        far = MakeNode("Far", {0, 0, 40});
        a->_LocationList = {engine::Ref<engine::Transform>(b->transform()),
                            engine::Ref<engine::Transform>(far->transform())};
        auto* start = engine::GameObject::Create("LadderFoot", navGo->transform());
        start->transform()->SetPosition({0, 0, 1});
        // The ladder sits on the node it leaves from and names the node it leads to, so it
        // concerns the move from A to B and not the one to Far.
        ladder = a->gameObject()->AddComponent<MicroMovement>();
        ladder->_MicroType = MicroMovement::Type::LADDER_CLIMB;
        ladder->_ReachableTarget = b;
        ladder->_AnticipationStartPoint = start->transform();
        nav->_StartLoation = a;
        // The nodes are children of the navigation object, so this one call activates them
        // together with the handler.
        navGo->SetActive(true);
        driver.Step();
        // Subscribing after the first frame keeps whatever start-up selects out of points, so the
        // tests count from zero.
        dt::DirectionalNavigationHandler::OnLocationSelected.Add(
            this, [this](glm::vec3 p) { points.push_back(p); });
        a->ActivateReachableLocations();
    }
    // Runs before the base destructor destroys the objects and before points is gone, so no late
    // selection can reach a dead vector.
    ~NodesOnAMesh() override { dt::DirectionalNavigationHandler::OnLocationSelected.Remove(this); }
    ReachableLocation* MakeNode(const char* name, glm::vec3 at) {
        // The node becomes a child of the handler's object, so nav must be assigned before the
        // first call.
        auto* go = engine::GameObject::Create(name, nav->transform());
        go->transform()->SetPosition(at);
        // The arrow image is created before the node component is added, so the node can find it
        // among its children when it starts.
        engine::GameObject::Create("Arrow", go->transform())->AddComponent<engine::ui::Image>();
        return go->AddComponent<ReachableLocation>();
    }
    dt::DirectionalNavigationHandler* nav = nullptr;
    ReachableLocation *a = nullptr, *b = nullptr, *far = nullptr;
    MicroMovement* ladder = nullptr;
    std::vector<glm::vec3> points;
};

TEST_F(NodesOnAMesh, ANodeOffTheMeshIsAbandonedAfterItsArrowHides) {
    ASSERT_EQ(nav->CurrPlayerLocation(), a);
    // The floor reaches from -5 to 5 along z and Far stands at 40, so there is no mesh under it.
    // The choice is dropped: Far hides, B stays on offer, the hero's node is still A and no
    // destination is sent.
    far->cbSelected();
    EXPECT_FALSE(far->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(nav->CurrPlayerLocation(), a);
    EXPECT_TRUE(points.empty());
}

TEST_F(NodesOnAMesh, ALadderSendsTheHeroToItsFootAndTheLandingSelectsTheNodeAgain) {
    b->cbSelected();
    ASSERT_EQ(points.size(), 1u);
    // The first destination is the ladder's foot at z = 1, not B at z = 3, since the climb has to
    // start there.
    EXPECT_NEAR(glm::distance(points[0], glm::vec3(0, 0, 1)), 0.f, 1e-3f);
    EXPECT_TRUE(b->IsMicroMovementActive());
    EXPECT_EQ(b->CurrMicroMovementType(), MicroMovement::Type::LADDER_CLIMB);
    EXPECT_FALSE(far->gameObject()->activeSelf());
    // The current node changes to B as soon as it is chosen, before the hero has climbed, and A
    // becomes the previous one.
    EXPECT_EQ(nav->PrePlayerLocation(), a);
    EXPECT_EQ(nav->CurrPlayerLocation(), b);
    // The landing selects B a second time, now without the ladder, so the second destination is
    // the node itself. As B was already current, it ends up as both the previous and the current
    // node.
    b->cbMicroMovementOver();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(glm::distance(points[1], glm::vec3(0, 0, 3)), 0.f, 1e-3f);
    EXPECT_FALSE(b->IsMicroMovementActive());
    EXPECT_EQ(nav->PrePlayerLocation(), b);
    EXPECT_EQ(nav->CurrPlayerLocation(), b);
}

TEST_F(NodesOnAMesh, OtherJumpsStopTheRunUpShortOfTheJumpStart) {
    // The type is changed after activation, which works because it is read when the node is
    // selected.
    ladder->_MicroType = MicroMovement::Type::SHORT_JUMP;
    b->cbSelected();
    ASSERT_EQ(points.size(), 1u);
    // The hero runs from z = -3 towards the jump start at z = 1 and stops 2.44 before it, at z =
    // -1.44. A ladder has no such gap and sends him right to its foot.
    EXPECT_NEAR(points[0].z, 1.f - 2.44f, 1e-3f);
}

}  // namespace
