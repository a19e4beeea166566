// The game from a fresh install: launch, consent, start video, the loading screen into the main
// home screen, a second launch, the settings screen and back, a move to another scene group
// through the loading screen, and the fixture mission played from PLAY to a win and to a loss.
// Plays the real content of content/ as a player would, with the game data managers of the StartUp
// scene's persistent holder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/setup/GameSetup.h"
#include "core/SavedData.h"
#include "core/UILoading.h"
#include "core/UIScreenState.h"
#include "core/UIStartUp.h"
#include "core/lumaro/StateController.h"
#include "data/ChapterDBManager.h"
#include "data/CurrencyManager.h"
#include "data/GameHeroManager.h"
#include "data/HeroIndividualData.h"
#include "data/SaveDBManager.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionManager.h"
#include "gameplay/ReachableLocation.h"
#include "gameplay/StandInNpc.h"
#include "gameplay/WeaponTypes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/StandIns.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace {

using dt::StateController;
using dt::UIScreenState;

const std::string kFixtures = std::string(DT_SOURCE_DIR) + "/tests/e2e/fixtures";
constexpr float kFrame = 1.f / 60.f;

// What one frame left behind, read after it.
struct FrameView {
    bool loadingScene = false;  // the "Loading" scene is loaded
    bool groupLoad = false;     // the controller runs a group load
    float progress = -1;        // SceneLoadProgress
    bool groupScenesLoaded = false;
    const dt::StateInfo* state = nullptr;
    std::string counter;  // the loading screen's counter text; empty without the screen
};

class StartUpFlow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Content::AddSource(std::make_shared<engine::FolderSource>(kFixtures), 200);
    }
    void TearDown() override {
        game.Quit();
        UIScreenState::SceneInGame.FlushScenes();
        engine::Content::RemoveSource(kFixtures);
    }

    // A launch of the app: a new World over the same data folder, as the app starts it.
    void Launch() {
        ASSERT_TRUE(game.Launch());
        driver = &game.driver();
    }

    StateController* Controller() const { return StateController::Instance(); }
    const dt::StateInfo* State() const { return game.State(); }
    bool Loaded(const std::string& scene) const {
        return engine::SceneManager::GetSceneByName(scene) != nullptr;
    }
    bool ConsentShown() const { return driver->ui().IsActive("UIStartUp/ConsentScreen"); }
    bool ScreenReady(const std::string& screen) const { return game.ScreenReady(screen); }
    void PressBack() { game.PressBack(); }
    FrameView View(const std::vector<std::string>& group) const {
        FrameView v;
        v.loadingScene = Loaded("Loading");
        if (StateController* c = Controller()) {
            v.groupLoad = c->HasGroupLoad();
            v.progress = c->SceneLoadProgress();
            v.state = c->CurrentState();
        }
        v.groupScenesLoaded = true;
        for (const auto& s : group) v.groupScenesLoaded = v.groupScenesLoaded && Loaded(s);
        if (driver->Find("UILoading(Clone)"))
            v.counter = driver->ui().TextOf("UILoading(Clone)/LoadingWithoutTarget/Counter");
        return v;
    }
    // Frames from the "Loading" state being entered until `target` is, one view per frame.
    std::vector<FrameView> RunLoading(const dt::StateInfo* target, const std::vector<std::string>& group) {
        std::vector<FrameView> frames;
        EXPECT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::Loading; }, 600));
        frames.push_back(View(group));
        for (int i = 0; i < 600 && State() != target; ++i) {
            driver->Step();
            frames.push_back(View(group));
        }
        EXPECT_EQ(State(), target);
        return frames;
    }
    // The phases of a group load through the loading screen, each in its own frame.
    void ExpectLoadingPhases(const std::vector<FrameView>& frames, const dt::StateInfo* target) {
        ASSERT_GE(frames.size(), 4u);
        // The loading screen shows the load's progress in every frame it exists.
        for (const FrameView& f : frames) {
            if (f.counter.empty()) continue;
            EXPECT_EQ(f.counter, dt::UILoading::CounterText(f.progress, false));
        }
        size_t unload = 0;
        while (unload < frames.size() && frames[unload].loadingScene) ++unload;
        ASSERT_LT(unload, frames.size()) << "the Loading scene was never unloaded";
        ASSERT_GE(unload, 2u);
        // Unloaded in a frame of its own: the next state is entered in the frame after.
        EXPECT_EQ(frames[unload].state, &UIScreenState::Loading);
        EXPECT_TRUE(frames[unload].groupScenesLoaded);
        ASSERT_EQ(unload + 1, frames.size() - 1);
        EXPECT_EQ(frames[unload + 1].state, target);
        EXPECT_FALSE(frames[unload + 1].groupLoad);
        // Before: the whole group read, its activation allowed in a frame of its own, then activated.
        for (size_t i = 0; i < unload; ++i) EXPECT_EQ(frames[i].state, &UIScreenState::Loading);
        EXPECT_FALSE(frames[unload - 1].groupScenesLoaded) << "activation and unload share a frame";
        EXPECT_GE(frames[unload - 1].progress, 0.9f);
        EXPECT_EQ(frames[unload - 1].counter, "LOADING 90");
        // The group load was not there before the loading screen built it.
        EXPECT_TRUE(frames.front().groupLoad);
    }

    // PLAY with no mission chosen: the fixture mission through the loading screen, up to its HUD.
    void PlayFromMenu() {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_TRUE(game.ToMainHome());
        UIScreenState::SceneInGame.FlushScenes();
        ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/InGame"), dttest::TapResult::Tapped);
        ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::HUD; }, 600));
        EXPECT_TRUE(Loaded("HeroScene"));
        EXPECT_TRUE(Loaded("Mission_Fixture"));
        ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("InGameHud"); }, 120));
    }
    // The result screen with its title; its button, through the loading screen, to the main menu at normal
    // speed.
    void BackToMenuFrom(const std::string& screen, const std::string& title) {
        ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady(screen); }, 120));
        EXPECT_EQ(driver->ui().TextOf(screen + "(Clone)/Title"), title);
        ASSERT_EQ(driver->Tap(screen + "(Clone)/Menu"), dttest::TapResult::Tapped);
        ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::MainHome; }, 600));
        ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("UIMainMenu"); }, 120));
        EXPECT_FALSE(Loaded("Mission_Fixture"));
        EXPECT_EQ(engine::Time::timeScale, 1.f);
        // The hero model went back to its manager before the mission's scenes went, with its props.
        dt::GameHeroManager* heroes = dt::GameHeroManager::Instance();
        ASSERT_NE(heroes, nullptr);
        engine::GameObject* model = heroes->CurrSelected();
        ASSERT_NE(model, nullptr) << "the hero model went with the mission's scenes";
        EXPECT_EQ(model->transform()->parent(), heroes->transform());
        auto* data = model->GetComponent<dt::HeroIndividualData>();
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->GetDyniamicTypeOriginalObject(dt::HeroIndividualData::DynamicObjectType::Gun),
                  nullptr);
        for (const auto& prop : data->mDynamicObjectContainerList) {
            ASSERT_NE(prop.DynamicObjectRef(), nullptr);
            EXPECT_EQ(prop.DynamicObjectRef()->transform()->parent(), prop.OrgParent())
                << prop.DynamicObjectRef()->name << " is not back in the model's hand";
        }
    }

    dttest::TestEnv env;   // first made, last gone: the data folder outlives every launch
    dttest::GameRun game;  // the stand-ins and SDK settings of a real run, and the launches
    dttest::Driver* driver = nullptr;
};

TEST_F(StartUpFlow, FreshInstallReachesTheMenusAndASecondLaunchSkipsConsent) {
    Launch();
    auto& analytics = engine::sdk::EngineAnalytics::Instance();
    auto& video = engine::sdk::FullScreenVideo::Instance();

    // Nothing to answer for 5 scaled seconds; then the consent panel.
    int frame = 0;
    while (!ConsentShown() && frame < 400) {
        driver->Step();
        ++frame;
    }
    ASSERT_TRUE(ConsentShown());
    EXPECT_GE(frame * kFrame, dt::UIStartUp::kConsentDelaySeconds - 1e-4f);
    EXPECT_LE(frame * kFrame, dt::UIStartUp::kConsentDelaySeconds + 2 * kFrame);
    EXPECT_EQ(State(), nullptr);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(analytics.Count("Game Launch"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent", 0), 0);

    ASSERT_EQ(driver->Tap("UIStartUp/ConsentScreen/Accept"), dttest::TapResult::Tapped);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent", 0), 1);
    EXPECT_FALSE(ConsentShown());

    // The start video, without controls; the game waits for it.
    ASSERT_TRUE(video.IsPlaying());
    EXPECT_EQ(video.State().name, "DorvanTolvar.mp4");
    EXPECT_EQ(video.State().mode, engine::sdk::VideoControlMode::Hidden);
    driver->Step(60);
    EXPECT_FALSE(Controller()->HasSingleLoad());
    EXPECT_TRUE(Loaded("StartUp"));
    engine::Clock::Advance(int64_t(video.State().lengthSeconds * 1e6) + 1000);
    ASSERT_TRUE(driver->StepUntil([&] { return !video.IsPlaying(); }, 10));
    // 1.5 seconds after it, the start-up screen asks for the loading screen.
    driver->Step(int(dt::UIStartUp::kAfterVideoSeconds / kFrame) - 4);
    EXPECT_FALSE(Controller()->HasSingleLoad());
    EXPECT_TRUE(driver->StepUntil([&] { return Controller()->HasSingleLoad() || State(); }, 20));

    ExpectLoadingPhases(RunLoading(&UIScreenState::MainHome, {"Menu"}), &UIScreenState::MainHome);
    ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("UIMainMenu"); }, 120));
    EXPECT_FALSE(Loaded("StartUp"));
    EXPECT_FALSE(Loaded("Loading"));
    EXPECT_EQ(analytics.Count("Game Launch"), 1);
    EXPECT_TRUE(env.LogSink().Contains("Common LogEventWithParams Game Launch"));
    EXPECT_TRUE(env.LogSink().Contains("dtflogo caled..."));
    // The data managers of the StartUp scene ran their first start and came along to the menus.
    for (auto p :
         {dt::SavedData::INT_PREF::PREF_POWER_PRECISION, dt::SavedData::INT_PREF::PREF_POWER_SLOWTIME,
          dt::SavedData::INT_PREF::PREF_POWER_RELOAD, dt::SavedData::INT_PREF::PREF_POWER_TARGET})
        EXPECT_EQ(dt::SavedData::GetData(p), 2) << dt::SavedData::Name(p);
    EXPECT_EQ(env.LogSink().Count("Common LogEventWithParams gameStart {Game Launch: First Launch}"), 1);
    ASSERT_NE(dt::SaveDBManager::Instance(), nullptr);
    ASSERT_NE(dt::ChapterDBManager::Instance(), nullptr);
    ASSERT_NE(dt::GameHeroManager::Instance(), nullptr);
    EXPECT_NE(dt::GameHeroManager::Instance()->CurrSelected(), nullptr);
    ASSERT_NE(dt::CurrencyManager::Instance(), nullptr);
    dt::CurrencyManager::Instance()->incrementInGameCurrency(150);  // written through to the save file
    const int coins = dt::CurrencyManager::Instance()->CurrentIngameCurrency();

    // A second launch from the same data folder: no consent panel, straight on.
    Launch();
    analytics.Reset();
    driver->Step(int(7.f / kFrame));
    EXPECT_FALSE(ConsentShown());
    EXPECT_TRUE(video.IsPlaying()) << "the first agent mission is still unplayed";
    engine::Clock::Advance(int64_t(video.State().lengthSeconds * 1e6) + 1000);
    ExpectLoadingPhases(RunLoading(&UIScreenState::MainHome, {"Menu"}), &UIScreenState::MainHome);
    ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("UIMainMenu"); }, 120));
    EXPECT_EQ(analytics.Count("Game Launch"), 1);
    ASSERT_NE(dt::CurrencyManager::Instance(), nullptr);
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), coins);
    EXPECT_EQ(env.LogSink().Count("Common LogEventWithParams gameStart {Game Launch: First Launch}"), 1);

    // Settings and back by the back key.
    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/Settings"), dttest::TapResult::Tapped);
    ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("UISetting"); }, 120));
    EXPECT_EQ(State(), &UIScreenState::Settings);
    EXPECT_EQ(driver->Find("UIMainMenu(Clone)"), nullptr);
    PressBack();
    ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("UIMainMenu"); }, 120));
    EXPECT_EQ(State(), &UIScreenState::MainHome);
    EXPECT_EQ(Controller()->PreviousState(), &UIScreenState::Settings);

    // Another group through the loading screen: the in-game group, as the chapter data fills it.
    UIScreenState::SceneInGame.FlushScenes().AddBuildScene("E2eEnvironment").AddBuildScene("E2eMission");
    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/InGame"), dttest::TapResult::Tapped);
    EXPECT_EQ(Controller()->NextSceneState, &UIScreenState::HUD);
    auto frames = RunLoading(&UIScreenState::HUD, {"E2eEnvironment", "E2eMission"});
    ExpectLoadingPhases(frames, &UIScreenState::HUD);
    EXPECT_FALSE(Loaded("Menu"));
    EXPECT_EQ(Controller()->NextSceneState, nullptr);
    ASSERT_TRUE(driver->StepUntil([&] { return ScreenReady("InGameHud"); }, 120));

    // The content loads clean: no error or warning on the whole way but those of an offline fresh
    // install (no save file at the first start, no content server) and the hero model's parts whose
    // types the mission gameplay brings.
    int missingSave = 0;
    for (const engine::LogLine& line : env.LogSink().Lines()) {
        if (line.level < engine::LogLevel::Warning) continue;
        const std::string& t = line.text;
        if (t.starts_with("LOCAL_DISK_DATA:LOCAL_SAVEDBread Error:Could not find file")) {
            ++missingSave;
            continue;
        }
        if (t == "Reachability: no content.server setting") continue;  // the gate's check at start
        if (t.starts_with("[BundleManager] ") ||
            (t.starts_with("WebRequest: ") && t.find("/AssetBundles/") != std::string::npos))
            continue;
        if (t.starts_with("Content: templates/Hero_") &&
            t.find("unknown component type") != std::string::npos)
            continue;
        ADD_FAILURE() << t;
    }
    EXPECT_EQ(missingSave, 1) << "the second launch reads the file the first one wrote";
}

// Until a mission is chosen in the menus, PLAY plays the fixture mission: through the loading screen
// into the HUD, an arrow tapped, the bottle picked up and thrown at the guard through the wheel, the
// gun drawn, the scope zoomed by the slider, a round fired and the clip refilled by the reload
// power-up, the boss marked by precision and shot by the HUD's shoot button, the win frozen at time
// scale 0, and its screen's button back to the menu.
TEST_F(StartUpFlow, PlayStartsTheFixtureMissionWonThroughTheHudAndBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(PlayFromMenu());
    const std::string hud = "InGameHud(Clone)/HUDGroup/";

    auto* hero = dt::HeroScript::Instance();
    auto* nav = driver->Get<dt::DirectionalNavigationHandler>("Navigation");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(nav, nullptr);
    auto arriveAt = [&](const char* node) {
        auto* at = driver->Get<dt::ReachableLocation>(std::string("Navigation/") + node);
        return driver->StepUntil(
            [&] {
                return dt::HeroAnimData::IsInAimState() && !hero->Anim()->IsInTransition(0) &&
                       nav->CurrPlayerLocation() == at &&
                       glm::distance(hero->transform()->position(), at->GetGroundPos()) < 0.06f;
            },
            1800);
    };
    // The briefing is skipped: the hero enters and stands at the start node; the clock runs.
    ASSERT_TRUE(arriveAt("Start"));
    driver->Step();
    EXPECT_TRUE(driver->ui().IsActive(hud + "ShootButton") || driver->ui().IsActive(hud + "GunChange"));
    // The fixture is no tutorial mission: the HUD lays its controls out for the melee weapon in hand
    // (the fire button and the slider come with the gun), and the hand holds no gun.
    EXPECT_FALSE(dt::ChapterDBManager::Instance()->ISFTUEMission());
    EXPECT_FALSE(driver->ui().IsActive(hud + "ShootButton"));
    EXPECT_FALSE(driver->ui().IsActive(hud + "ZoomSlider"));
    EXPECT_TRUE(driver->ui().IsActive(hud + "GunChange"));
    auto* model = dt::GameHeroManager::Instance()->CurrSelected()->GetComponent<dt::HeroIndividualData>();
    ASSERT_NE(model, nullptr);
    engine::GameObject* gun =
        model->GetDyniamicTypeOriginalObject(dt::HeroIndividualData::DynamicObjectType::Gun);
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->activeInHierarchy());
    // Pause and resume by the HUD's buttons.
    ASSERT_EQ(driver->Tap(hud + "PauseButton"), dttest::TapResult::Tapped);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(driver->ui().IsActive("InGameHud(Clone)/PauseGroup"));
    ASSERT_EQ(driver->Tap("InGameHud(Clone)/PauseGroup/ResumeButton"), dttest::TapResult::Tapped);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(driver->ui().IsActive("InGameHud(Clone)/PauseGroup"));
    ASSERT_EQ(driver->TapCollider("Navigation/Gap/Arrow"), dttest::TapResult::Tapped);
    ASSERT_TRUE(arriveAt("Gap"));

    // The gap offers the bottle: a tap on its pick icon puts it in the wheel's first slot, and the
    // new kind is taken in the hand at once.
    const std::string wheel = hud + "UmbrellaMenu/";
    auto weaponIs = [&](dt::WeaponType w) { return hero->CurrWeapon() && hero->CurrWeapon()->Type() == w; };
    ASSERT_TRUE(driver->StepUntil([&] { return driver->ui().IsActive("Props/PickIcon(Clone)"); }, 30));
    ASSERT_EQ(driver->TapCollider("Props/PickIcon(Clone)"), dttest::TapResult::Tapped);
    EXPECT_FALSE(driver->ui().IsActive("Props/PickIcon(Clone)"));
    EXPECT_TRUE(driver->ui().IsActive(wheel + "Slots/Slot0"));
    EXPECT_FALSE(driver->ui().IsActive(wheel + "Slots/Slot1"));
    EXPECT_EQ(driver->ui().TextOf(wheel + "Slots/Slot0/Text_Count/Count"), "1");
    EXPECT_EQ(driver->ui().SpriteOf(wheel + "Slots/Slot0/Icon"), "icon_bottle");
    EXPECT_TRUE(weaponIs(dt::WeaponType::Throwable));
    // The wheel by its button: the melee weapon, then the bottle's slot again.
    ASSERT_EQ(driver->Tap(hud + "Collectables"), dttest::TapResult::Tapped);
    driver->Step(20);  // the wheel opens over 0.2 s
    ASSERT_EQ(driver->Tap(wheel + "MeleeButton"), dttest::TapResult::Tapped);
    EXPECT_TRUE(weaponIs(dt::WeaponType::Melee));
    ASSERT_TRUE(driver->StepUntil([&] { return dt::HeroAnimData::IsInAimState(); }, 120));
    ASSERT_EQ(driver->Tap(wheel + "Slots/Slot0"), dttest::TapResult::Tapped);
    EXPECT_TRUE(weaponIs(dt::WeaponType::Throwable));
    ASSERT_TRUE(driver->StepUntil(
        [] { return dt::HeroScript::sCurrState == dt::HeroAnimData::STATE_AIM_THROWABLE; }, 120));
    // The guard's throw icon shows for the bottle in the hand; a tap throws it at him. The flight
    // reaches him once, the slot goes and the melee weapon is back.
    auto* guard = driver->Get<dt::StandInNpc>("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(driver->ui().IsActive("Guard/ThrowIcon"));
    ASSERT_EQ(driver->TapCollider("Guard/ThrowIcon"), dttest::TapResult::Tapped);
    EXPECT_TRUE(guard->dead);
    EXPECT_FALSE(driver->ui().IsActive("Guard/ThrowIcon"));
    ASSERT_TRUE(driver->StepUntil([&] { return guard->throwablesReached > 0; }, 600));
    driver->Step(120);
    EXPECT_EQ(guard->throwablesReached, 1);
    EXPECT_FALSE(driver->ui().IsActive(wheel + "Slots/Slot0"));
    EXPECT_TRUE(weaponIs(dt::WeaponType::Melee));
    EXPECT_FALSE(dt::MissionManager::Instance()->GameOver());
    ASSERT_TRUE(driver->StepUntil([&] { return dt::HeroAnimData::IsInAimState(); }, 120));
    EXPECT_TRUE(driver->Get<dt::ReachableLocation>("Navigation/Roof")->ArrowShown());

    // The gun is drawn by the HUD's button; the first-person view comes up.
    ASSERT_EQ(driver->Tap(hud + "GunChange"), dttest::TapResult::Tapped);
    ASSERT_TRUE(driver->StepUntil([&] { return hero->IsInFirstPersionView(); }, 120));
    ASSERT_TRUE(driver->StepUntil([] { return dt::FpsHandler::IsFirstPersonViewOn(); }, 120));

    // The scope by the zoom slider.
    auto* hudScreen = driver->Get<dt::InGameHudManager>("InGameHud(Clone)");
    ASSERT_NE(hudScreen, nullptr);
    ASSERT_EQ(driver->ui().Drag(hud + "ZoomSlider", {0, -150}), dttest::TapResult::Tapped);
    driver->Step();
    EXPECT_GT(hudScreen->GetScopeValue(), 0.f);

    // A shot into the sky takes a round from the clip; the reload power-up's button refills it and
    // spends one of its stock.
    const int clip = int(dt::HeroScript::HeroAttributes::sClip);
    auto clipText = [&](int left) { return std::to_string(left) + "/" + std::to_string(clip); };
    ASSERT_GT(clip, 1);
    EXPECT_EQ(driver->ui().TextOf(hud + "MagzineCounter"), clipText(clip));
    ASSERT_TRUE(driver->AimCamera("CameraRig", hero->transform()->position() + glm::vec3(0, 30, 40)));
    ASSERT_EQ(driver->Tap(hud + "ShootButton"), dttest::TapResult::Tapped);
    driver->Step(20);
    EXPECT_EQ(driver->ui().TextOf(hud + "MagzineCounter"), clipText(clip - 1));
    using Pref = dt::SavedData::INT_PREF;
    const int reloads = dt::SavedData::GetData(Pref::PREF_POWER_RELOAD);
    ASSERT_GT(reloads, 0);
    EXPECT_EQ(driver->ui().TextOf(hud + "PowerupReload/Count"), std::to_string(reloads));
    ASSERT_EQ(driver->Tap(hud + "PowerupReload"), dttest::TapResult::Tapped);
    EXPECT_EQ(driver->ui().TextOf(hud + "MagzineCounter"), clipText(clip));
    EXPECT_EQ(driver->ui().TextOf(hud + "PowerupReload/Count"), std::to_string(reloads - 1));
    EXPECT_EQ(dt::SavedData::GetData(Pref::PREF_POWER_RELOAD), reloads - 1);
    // The precision power-up marks the boss.
    const int precisions = dt::SavedData::GetData(Pref::PREF_POWER_PRECISION);
    ASSERT_GT(precisions, 0);
    ASSERT_EQ(driver->Tap(hud + "PowerupPrecision"), dttest::TapResult::Tapped);
    EXPECT_EQ(driver->ui().TextOf(hud + "PowerupPrecision/Count"), std::to_string(precisions - 1));
    EXPECT_TRUE(hudScreen->PrecisonFlag());
    EXPECT_FALSE(driver->ui().IsInteractable(hud + "PowerupPrecision"));

    // The player's drag turns the rig onto the boss's head; the shoot button fires.
    auto* boss = driver->Get<dt::StandInNpc>("Boss");
    ASSERT_NE(boss, nullptr);
    for (int shot = 0; shot < 8 && !boss->dead; ++shot) {
        ASSERT_TRUE(driver->AimCamera("CameraRig", driver->Find("Boss/Head_J")->transform()->position()));
        if (shot == 0) {
            driver->Step();
            auto marked = [&] {
                for (auto& m : hudScreen->PrecisionMarkList())
                    if (m && m->IsActive() && m->TargetTransform() == boss->transform()) return true;
                return false;
            };
            EXPECT_TRUE(marked());
        }
        ASSERT_EQ(driver->Tap(hud + "ShootButton"), dttest::TapResult::Tapped);
        driver->Step(20);
    }
    ASSERT_TRUE(boss->dead);
    ASSERT_TRUE(dt::MissionManager::Instance()->MissionSuccess());

    // The win freezes time and hands off to its screen; its button goes back to the menu.
    ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::MissionWin; }, 900));
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    BackToMenuFrom("UIMissionWin", "MISSION COMPLETE");
}

// The clock runs out while the hero waits at the start node: the loss screen, and back. PLAY again
// plays the mission with the hero shown again.
TEST_F(StartUpFlow, TheFixtureMissionLostByTheClockGoesBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(PlayFromMenu());
    ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::MissionLose; }, 60 * 75));
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_FALSE(dt::MissionManager::Instance()->MissionSuccess());
    ASSERT_NO_FATAL_FAILURE(BackToMenuFrom("UIMissionLose", "MISSION FAILED"));

    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/InGame"), dttest::TapResult::Tapped);
    ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::HUD; }, 600));
    ASSERT_TRUE(driver->StepUntil([] { return dt::HeroAnimData::IsInAimState(); }, 900));
    auto* hero = dt::HeroScript::Instance();
    ASSERT_NE(hero, nullptr);
    auto* model = hero->gameObject()->GetComponentInChildren<dt::HeroIndividualData>();
    ASSERT_NE(model, nullptr) << "no hero model in the second mission";
    EXPECT_TRUE(model->gameObject()->activeInHierarchy());
    ASSERT_TRUE(driver->StepUntil([&] { return State() == &UIScreenState::MissionLose; }, 60 * 75));
    ASSERT_NO_FATAL_FAILURE(BackToMenuFrom("UIMissionLose", "MISSION FAILED"));
}

}  // namespace
