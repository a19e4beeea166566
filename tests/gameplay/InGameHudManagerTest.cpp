/*
 * Operates the HUD as a player would, by button names, the back key and application pauses, and
 * checks the panel, the time scale, the stored power-up stock and the precision marks. The
 * fixtures build on each other: the base one records clicks and pauses, the next puts the hero in
 * the pistol aim, and the last adds the rules, a camera rig, a mark template and an armed hero.
 * Time scale, hero state and the pause count of the run are static, so they outlive a single HUD.
 */
#include "gameplay/InGameHudManager.h"

#include <gtest/gtest.h>

#include "core/InterruptHandler.h"
#include "gameplay/HeroAnimData.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "services/adapters/IntestitialAdsHandler.h"
#include "tests/gameplay/ViewFixture.h"

using dt::HeroAnimData;
using dt::InGameHudManager;
using dt::SavedData;
using gameplaytest::ViewNpc;
using Pref = dt::SavedData::INT_PREF;

namespace {

class InGameHudManager_ : public gameplaytest::ViewTest {
protected:
    InGameHudManager_() {
        engine::GameObject::Create("Ads")->AddComponent<dt::IntestitialAdsHandler>();
        // The events are static and the handlers use this fixture, so the destructor removes them
        // under the same key; otherwise the next raise would call into a destroyed object.
        InGameHudManager::OnHudButtonClick.Add(this, [this](const std::string& n) { clicks.push_back(n); });
        InGameHudManager::OnGamePause.Add(this, [this](bool p) { pauses.push_back(p); });
    }
    ~InGameHudManager_() override {
        InGameHudManager::OnHudButtonClick.Remove(this);
        InGameHudManager::OnGamePause.Remove(this);
    }
    // The callback goes by the object's name, so a bare object named like the button is enough for
    // a tap.
    void Tap(const std::string& name) { hud->cbClickButton(engine::GameObject::Create(name)); }
    void PressBack() {
        // Press and release each get a frame of their own, so a second call counts as a new press
        // and not as a held key.
        engine::Input::PressKey(engine::KeyCode::Escape);
        driver.Step();
        engine::Input::ReleaseKey(engine::KeyCode::Escape);
        driver.Step();
    }
    std::vector<std::string> clicks;
    std::vector<bool> pauses;
};

TEST_F(InGameHudManager_, PausesAskForInterstitialsOnTheFifthOfAScreenAndEveryThirdOfTheRun) {
    int expected = 0;
    for (int screen = 0; screen < 2; ++screen) {
        MakeHud();
        for (int i = 1; i <= 7; ++i) {
            // The run's count carries over from earlier HUDs, so it is read before each pause and
            // not taken to start at zero.
            int runCount = InGameHudManager::PauseGroupCount() + 1;
            // Both rules can ask at the same pause. If the run starts at 0, the second screen's
            // fifth pause is number 12 of the run, so it adds two.
            expected += (i % 5 == 0) + (runCount % 3 == 0);
            hud->PauseGame();
            EXPECT_EQ(engine::Time::timeScale, 0);
            EXPECT_TRUE(hud->IsPauseScreenOn());
            EXPECT_TRUE(hud->_PauseScreenParent->activeSelf());
            EXPECT_FALSE(hud->_HUDScreenParent->activeSelf());
            hud->ResumeGame();
            EXPECT_EQ(engine::Time::timeScale, 1);
            EXPECT_EQ(InterstitialAsks(), expected) << "screen " << screen << " pause " << i;
        }
        // The screen's counter starts again after the fifth pause, so seven pauses leave 2.
        EXPECT_EQ(hud->PauseClickCounter(), 2);
        // The old HUD has to be gone before the next is made; the new one counts its own pauses
        // from zero while the run's count goes on.
        engine::Destroy(hud->gameObject());
        driver.Step();
    }
}

TEST_F(InGameHudManager_, NoPauseOnceTheMissionIsDecided) {
    MM* rules = MakeRules();
    MakeHud();
    rules->SetGameOver(true);
    int before = InGameHudManager::PauseGroupCount();
    // The tap is still reported as a click although the decided mission blocks the pause and both
    // counts.
    Tap(InGameHudManager::BTN_NAME_PAUSE);
    EXPECT_FALSE(hud->IsPauseScreenOn());
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(hud->PauseClickCounter(), 0);
    EXPECT_EQ(InGameHudManager::PauseGroupCount(), before);
    EXPECT_EQ(clicks, std::vector<std::string>{"PauseButton"});
}

TEST_F(InGameHudManager_, TheBackKeyTapsPauseAndResumesOnThePanelOncePerPress) {
    MakeHud();
    PressBack();
    EXPECT_TRUE(hud->IsPauseScreenOn());
    EXPECT_EQ(hud->PauseClickCounter(), 1);
    EXPECT_EQ(clicks, std::vector<std::string>{"PauseButton"});
    // The first press went through the pause button and was reported as its click. This one
    // resumes directly, so neither the clicks nor the pause counter grow.
    PressBack();
    EXPECT_FALSE(hud->IsPauseScreenOn());
    EXPECT_EQ(hud->PauseClickCounter(), 1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(InGameHudManager_, AnApplicationPauseOpensThePanelOnce) {
    MakeHud();
    dt::InterruptHandler::OnApplicationPauseEvent.Raise(true);
    EXPECT_TRUE(hud->IsPauseScreenOn());
    // A repeated pause finds the panel open and counts nothing, and the return to the application
    // doesn't resume the game by itself.
    dt::InterruptHandler::OnApplicationPauseEvent.Raise(true);
    dt::InterruptHandler::OnApplicationPauseEvent.Raise(false);
    EXPECT_TRUE(hud->IsPauseScreenOn());
    EXPECT_EQ(hud->PauseClickCounter(), 1);
    EXPECT_EQ(pauses, std::vector<bool>{true});
}

TEST_F(InGameHudManager_, OnlyListedButtonsActAndEveryTapIsReported) {
    MakeHud();
    std::vector<InGameHudManager::HudEvent> raised;
    InGameHudManager::OnEvent.Add(this, [&](InGameHudManager::HudEvent e) { raised.push_back(e); });
    for (const char* n : {"GunChange", "ZoomToggle", "Other", "ShootButton", "CrouchToggle"}) Tap(n);
    InGameHudManager::OnEvent.Remove(this);
    EXPECT_EQ(raised, (std::vector<InGameHudManager::HudEvent>{InGameHudManager::HudEvent::Shoot,
                                                               InGameHudManager::HudEvent::CrouchToggle}));
    EXPECT_EQ(clicks,
              (std::vector<std::string>{"GunChange", "ZoomToggle", "Other", "ShootButton", "CrouchToggle"}));
}

TEST_F(InGameHudManager_, SliderReadOutAndClipCounter) {
    MakeHud();
    hud->_ScopeSlider->SetValue(0.5f);
    hud->cbScopeValueChange();
    EXPECT_EQ(hud->_ScopeText->text, "50x");
    dt::HeroScript::HeroAttributes::sClip = 7;
    dt::HeroScript::WeaponGun::OnBulletUsed.Raise(2);
    EXPECT_EQ(hud->_MagzineCounter->text, "5/7");
}

class PowerUps : public InGameHudManager_ {
protected:
    PowerUps() { HeroScript_Aiming(); }
    static void HeroScript_Aiming() { dt::HeroScript::sCurrState = HeroAnimData::STATE_AIM_PISTOL; }
};

TEST_F(PowerUps, ALastUnitIsSpentOnceAndAnEmptyOrNegativeStockIsNotSpent) {
    MakeHud();
    SavedData::StoreData(Pref::PREF_POWER_RELOAD, 1);
    int reloads = 0;
    InGameHudManager::OnEvent.Add(
        this, [&](InGameHudManager::HudEvent e) { reloads += e == InGameHudManager::HudEvent::Reload; });
    Tap(InGameHudManager::BTN_NAME_P_UP_RELOAD);
    // The first tap took the stock from 1 to 0 and the used count to 1; this one finds nothing to
    // spend and raises no reload.
    Tap(InGameHudManager::BTN_NAME_P_UP_RELOAD);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(SavedData::GetData(Pref::PREF_POWER_RELOAD), 0);
    EXPECT_EQ(SavedData::GetData(Pref::PREF_USED_RELOAD), 1);
    EXPECT_EQ(hud->_PowerCounterTextList[3]->text, "0");
    // A negative stock is refused like an empty one and stays at -3, neither reduced further nor
    // set to zero.
    SavedData::StoreData(Pref::PREF_POWER_TARGET, -3);
    Tap(InGameHudManager::BTN_NAME_P_UP_TARGET);
    InGameHudManager::OnEvent.Remove(this);
    EXPECT_FALSE(hud->TargetHintRunning());
    EXPECT_EQ(SavedData::GetData(Pref::PREF_POWER_TARGET), -3);
    EXPECT_EQ(SavedData::GetData(Pref::PREF_USED_TARGET), 0);
    EXPECT_TRUE(hud->_PowerButtonList[3]->interactable);
}

TEST_F(PowerUps, SlowTimeLastsItsRealDurationWithoutThePauses) {
    MakeHud();
    hud->_MaxSlowTime = 2;
    SavedData::StoreData(Pref::PREF_POWER_SLOWTIME, 2);
    Tap(InGameHudManager::BTN_NAME_P_UP_SLOW_TIME);
    EXPECT_EQ(engine::Time::timeScale, 0.1f);
    EXPECT_FALSE(hud->_PowerButtonList[1]->interactable);
    driver.Step(60);  // 1 s
    hud->PauseGame();
    driver.Step(180);  // 3 s paused
    hud->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale, 0.1f);  // resume keeps slow motion
    int frames = 0;
    // Of the 2 s, 1 s ran before the pause, so about 60 frames remain. Had the pause counted, slow
    // motion would be over already; had scaled time counted, it would run into the bound of 600
    // frames.
    while (hud->SlowTimeRunning() && frames < 600) {
        driver.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_TRUE(hud->_PowerButtonList[1]->interactable);
}

TEST_F(PowerUps, SlowTimeEndingAfterTheResultLeavesTheFreeze) {
    MM* rules = MakeRules();
    MakeHud();
    SavedData::StoreData(Pref::PREF_POWER_SLOWTIME, 1);
    Tap(InGameHudManager::BTN_NAME_P_UP_SLOW_TIME);
    rules->SetGameOver(true);
    // The end of slow motion normally sets the scale back to 1, which here would set the game
    // moving behind the result.
    engine::Time::timeScale = 0;  // the result screens' freeze
    driver.Step(2);
    EXPECT_FALSE(hud->SlowTimeRunning());
    EXPECT_EQ(engine::Time::timeScale, 0);
}

TEST_F(PowerUps, SlowTimeEndsWhenTheHeroLeavesItsNode) {
    MakeHud();
    SavedData::StoreData(Pref::PREF_POWER_SLOWTIME, 1);
    Tap(InGameHudManager::BTN_NAME_P_UP_SLOW_TIME);
    dt::HeroScript::sCurrState = HeroAnimData::STATE_MOVEMENT_PISTOL;
    driver.Step();
    EXPECT_FALSE(hud->SlowTimeRunning());
    EXPECT_EQ(engine::Time::timeScale, 1);
}

class PrecisionMarks : public PowerUps {
protected:
    PrecisionMarks() { engine::Screen::SetResolution(200, 100); }
    ~PrecisionMarks() override { engine::Screen::SetResolution(1920, 1080); }
    void SetUpScene() {
        engine::Templates::Load("TestPrecisionMark",
                                R"({"objects": [{"id": 1, "name": "Mark", "components": [
                                    {"type": "RectTransform"}, {"type": "PrecisionMarkHandler"}]}]})",
                                "test");
        rules = MakeRules();
        MakeRig();
        hud = nullptr;
        auto* area =
            engine::GameObject::Create("PrecisionArea")->AddComponent<engine::ui::PolygonCollider2D>();
        // The area covers the whole 200 by 100 screen, so it excludes no person who is on screen.
        area->points = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
        engine::GameObject* root = engine::GameObject::Create("InGameHud");
        // The root stays inactive until the prefab and the area are set, so the HUD doesn't start
        // up without them. Its first marks come from the template loaded above.
        root->SetActive(false);
        hud = root->AddComponent<InGameHudManager>();
        hud->_HUDScreenParent = engine::GameObject::Create("HUDGroup", root->transform());
        hud->mPrecisionMarkPrefab = {"TestPrecisionMark"};
        hud->mPolyCollider = area;
        root->SetActive(true);
        driver.Step();
        dt::HeroScript* hero = engine::GameObject::Create("Hero")->AddComponent<dt::HeroScript>();
        driver.Step();
        hero->cbUmbrellaMenuEventReceiver(dt::WeaponType::Gun, dt::kNoWeaponSubType);
    }
    ViewNpc* Person(const std::string& name, glm::vec3 at) {
        ViewNpc* npc = MakeViewNpc(name, at);
        // The person joins the crowd of the rules, so SetUpScene has to run before this.
        rules->enemyCrowd.emplace_back(npc->gameObject());
        return npc;
    }
    int ActiveMarks() {
        int n = 0;
        for (auto& m : hud->PrecisionMarkList()) n += m && m->IsActive();
        return n;
    }
    MM* rules = nullptr;
};

TEST_F(PrecisionMarks, VisibleAndSkyPersonsAreMarkedHiddenAndBehindTheCameraOnesAreNot) {
    SetUpScene();
    ASSERT_EQ(hud->PrecisionMarkList().size(), 5u);
    ViewNpc* sky = Person("Sky", {0, 0, 10});
    ViewNpc* crowd = Person("OnCrowdLayer", {1, 0, 10});
    auto* body = engine::GameObject::Create("Body", crowd->transform());
    body->SetLayer(InGameHudManager::kCrowdLayer);
    body->transform()->SetLocalPosition({0, 0.5f, 0});
    body->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    ViewNpc* hidden = Person("BehindWall", {-1, 0, 10});
    auto* wall = engine::GameObject::Create("Wall");
    // A line from x 0, z 0 to the person at (-1, 0, 10) crosses z 5 at x -0.5, the middle of the
    // wall. The wall spans x -0.8 to -0.2, which leaves the lines to the other two persons free.
    wall->transform()->SetPosition({-0.5f, 0.5f, 5});
    wall->AddComponent<engine::BoxCollider>()->size = {0.6f, 2, 0.2f};
    ViewNpc* behind = Person("BehindCamera", {0, 0, -10});
    driver.Step();
    SavedData::StoreData(Pref::PREF_POWER_PRECISION, 1);
    Tap(InGameHudManager::BTN_NAME_P_UP_PRECISION);
    driver.Step();
    EXPECT_EQ(ActiveMarks(), 2);
    std::vector<engine::Transform*> marked;
    for (auto& m : hud->PrecisionMarkList())
        if (m && m->IsActive()) marked.push_back(m->TargetTransform());
    EXPECT_EQ(marked, (std::vector<engine::Transform*>{sky->transform(), crowd->transform()}));
    (void)hidden;
    (void)behind;
}

TEST_F(PrecisionMarks, MorePersonsThanMarksGrowThePool) {
    SetUpScene();
    // Six persons stand 0.6 apart from x -1.5 to 1.5, one more than the five marks the pool starts
    // with.
    for (int i = 0; i < 6; ++i) Person("P" + std::to_string(i), {-1.5f + 0.6f * float(i), 0, 12});
    driver.Step();
    SavedData::StoreData(Pref::PREF_POWER_PRECISION, 1);
    Tap(InGameHudManager::BTN_NAME_P_UP_PRECISION);
    driver.Step();
    EXPECT_EQ(hud->PrecisionMarkList().size(), 6u);
    EXPECT_EQ(ActiveMarks(), 6);
    // The decided mission hides the marks and clears the flag by the next frame, without another
    // tap.
    rules->SetGameOver(true);
    driver.Step();
    EXPECT_EQ(ActiveMarks(), 0);
    EXPECT_FALSE(hud->PrecisonFlag());
}

}  // namespace
