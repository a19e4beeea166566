/*
 * Checks how calls sent by name reach components, and how a world step drives time and frame
 * phases. Probe components record what is called on them in a shared trace and a counter, and the
 * tests read both back after a send or a step. Delayed calls are observed by stepping the world in
 * small fixed amounts and counting trace entries. Time and the phase hooks are static, so tests
 * set them directly and take hooks off again by name.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;

class Messages : public dttest::DtTest {
protected:
    // The trace and Probe::onHook are shared by all probes, so the reset runs on both sides of a
    // test to keep one test's records out of the next.
    Messages() { probes::Reset(); }
    ~Messages() override { probes::Reset(); }
};

TEST_F(Messages, SendMessageReachesEveryRegisteredReceiverOnTheObject) {
    GameObject* go = GameObject::Create("G");
    auto* a = go->AddComponent<Probe>();
    auto* b = go->AddComponent<probes::EarlyProbe>();
    b->SetEnabled(false);  // disabled components still receive messages
    go->SendMessage("Add", 3);
    EXPECT_EQ(a->_count, 3);
    EXPECT_EQ(b->_count, 3);
    // The fraction is cut off, not rounded: 3 + 2 = 5, where rounding would give 6.
    go->SendMessage("Add", 2.7f);  // a float argument converts to the int parameter
    EXPECT_EQ(a->_count, 5);
}

TEST_F(Messages, ManyReceiversRunInOrderAndOneDestroyedByAnEarlierIsSkipped) {
    GameObject* go = GameObject::Create("G");
    std::vector<Probe*> all;
    for (int i = 0; i < 12; ++i) {
        all.push_back(go->AddComponent<Probe>());
        all.back()->_label = "p" + std::to_string(i);
    }
    // The third receiver destroys the eleventh at once, in the middle of the send, so the loop
    // over receivers must cope with one vanishing ahead of it.
    Probe::onHook = [&](Probe* p, const std::string& hook) {
        if (hook == "Ping" && p == all[2]) DestroyImmediate(all[10]);
    };
    probes::Trace().clear();
    go->SendMessage("Ping");
    // The lambda holds references to locals of this test, so the static hook must not outlive
    // them.
    Probe::onHook = nullptr;
    std::vector<std::string> want;
    for (int i = 0; i < 12; ++i)
        if (i != 10) want.push_back("p" + std::to_string(i) + ".Ping");
    EXPECT_EQ(probes::Only("Ping"), want);
}

TEST_F(Messages, NoReceiverIsAnErrorAndUnregisteredMethodsAreUnreachable) {
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Probe>();
    go->SendMessage("Awake");  // a hook, not a registered message
    EXPECT_TRUE(logs().Contains("SendMessage Awake has no receiver!"));
    // The single entry comes from adding the component; the send did not run the hook a second
    // time.
    EXPECT_EQ(probes::Only("Awake").size(), 1u);
    go->SendMessage("Nothing", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_FALSE(logs().ContainsSubstring("Nothing"));
    go->SendMessage("Add");  // missing argument
    EXPECT_TRUE(logs().ContainsSubstring("Failed to call function Add of class Probe"));
}

TEST_F(Messages, BroadcastReachesChildren) {
    GameObject* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root->transform())->AddComponent<Probe>();
    root->BroadcastMessage("Add", 4);
    EXPECT_EQ(child->_count, 4);
}

TEST_F(Messages, InvokeAndInvokeRepeatingRunOnScaledTimeAndCancel) {
    auto* p = GameObject::Create("G")->AddComponent<Probe>();
    p->Invoke("Ping", 0.25f);
    // First call at t = 1.0, then every 0.5. The single Invoke above is due at 0.25, so two steps
    // of 0.1 are too early and the third, at 0.3, fires it.
    p->InvokeRepeating("Ping", 1.0f, 0.5f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    auto pings = [] { return probes::Only("Ping").size(); };
    for (int i = 0; i < 2; ++i) world.Step(0.1f);
    EXPECT_EQ(pings(), 0u);
    world.Step(0.1f);
    EXPECT_EQ(pings(), 1u);  // t = 0.3
    Time::timeScale = 0;
    // Two unscaled seconds pass, enough for the repeats at 1.0 and 1.5 if delays ignored the time
    // scale.
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(pings(), 1u);
    Time::timeScale = 1;
    for (int i = 0; i < 12; ++i) world.Step(0.1f);  // t = 1.5: repeats at 1.0 and 1.5
    EXPECT_EQ(pings(), 3u);
    p->CancelInvoke("Ping");
    EXPECT_FALSE(p->IsInvoking());
    // Another second would cover the repeats at 2.0 and 2.5, had the cancel not dropped them.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(pings(), 3u);
    p->Invoke("Add", 0);
    EXPECT_TRUE(logs().ContainsSubstring("Probe.Add takes an argument"));
    p->Invoke("Missing", 0);
    EXPECT_TRUE(logs().Contains("Trying to Invoke method: Probe.Missing couldn't be called."));
}

class FrameTime : public dttest::DtTest {};

TEST_F(FrameTime, ScaledAndUnscaledTimeAndFixedSteps) {
    struct Case {
        float scale;
        float dt;
        float deltaTime;
        int fixedSteps;
    };
    // Five fixed steps in 0.1 s make one step 0.02 s. A frame of 1 s is capped at 1/3 s of scaled
    // time, which holds 16 whole steps (0.333 / 0.02 = 16.7), while unscaledDeltaTime still
    // reports the full second.
    Case cases[] = {
        {1.f, 0.1f, 0.1f, 5}, {0.1f, 0.1f, 0.01f, 0}, {0.f, 0.1f, 0.f, 0}, {1.f, 1.f, 1.f / 3, 16}};
    for (const Case& c : cases) {
        // A new World per case has to start the static clock over: time is expected to equal one
        // delta and frameCount to be 1.
        World w;
        int fixed = 0;
        World::AddPhaseHook(Phase::FixedStep, "count", [&] { ++fixed; });
        Time::timeScale = c.scale;
        w.Step(c.dt);
        EXPECT_FLOAT_EQ(Time::deltaTime, c.deltaTime) << c.scale;
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, c.dt);
        EXPECT_FLOAT_EQ(Time::time, c.deltaTime);
        EXPECT_EQ(fixed, c.fixedSteps) << c.scale << " " << c.dt;
        EXPECT_EQ(Time::frameCount, 1);
        // The hook is registered statically and captures this iteration's counter, so it must go
        // before the counter does.
        World::RemovePhaseHook("count");
    }
}

TEST_F(FrameTime, PhaseHooksRunInTheDocumentedOrder) {
    std::vector<std::string> order;
    const std::pair<Phase, const char*> phases[] = {
        {Phase::EndOfFrame, "EndOfFrame"},   {Phase::Render, "Render"},
        {Phase::PostLateUpdate, "PostLate"}, {Phase::PreLateUpdate, "PreLate"},
        {Phase::PostUpdate, "PostUpdate"},   {Phase::PreUpdate, "PreUpdate"},
        {Phase::FixedStep, "Fixed"},         {Phase::Input, "Input"}};
    // Hooks are added in exactly the reverse of the expected order, so registration order cannot
    // produce the right result by chance.
    for (auto& [phase, name] : phases)
        World::AddPhaseHook(phase, name, [&order, n = name] { order.push_back(n); });
    // One fixed step's worth of time, so "Fixed" appears exactly once.
    world.Step(0.02f);
    for (auto& [phase, name] : phases) World::RemovePhaseHook(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Input", "Fixed", "PreUpdate", "PostUpdate", "PreLate",
                                               "PostLate", "Render", "EndOfFrame"}));
}
