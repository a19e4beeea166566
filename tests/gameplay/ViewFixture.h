// Fixture of the mission-view tests: a camera rig (CamHandler with its camera, sway and recoil
// nodes), a first-person rig, a kill-cam bullet with its camera, a HUD screen built in code with its
// groups and controls, and a person that counts what the view asks of it.
#pragma once

#include <string>
#include <vector>

#include "gameplay/BulletTravel.h"
#include "gameplay/CamHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenRot.h"
#include "gameplay/WinCamHandler.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplaytest {

// A person counting the view's calls (kill-cam arrival, tint, throw hits).
class ViewNpc : public dt::MissionNpc {
    // The overrides either record the call in a public member or do nothing, so a test drives the
    // view and then reads these members.
    ENGINE_COMPONENT(ViewNpc, dt::MissionNpc)
    dt::NpcRole role = dt::NpcRole::Enemy;
    // Answers both IsDead and CanDie, which are therefore always opposite: setting it to true also
    // makes CanDie false.
    bool dead = false;
    // Nothing in this class resets the counters, so a test that acts twice reads the total of
    // both.
    int bulletReached = 0, throwableReached = 0, highlights = 0, normals = 0, coins = 0;
    // These keep the last value passed in, not a number of calls. They start at 1, so a test can
    // tell a slowed person from one never touched.
    float animatorSpeed = 1, agentSpeed = 1;

    dt::NpcRole Role() const override { return role; }
    bool NormalOptional() const override { return false; }
    bool EnemyOptional() const override { return false; }
    bool IsDead() const override { return dead; }
    bool CanDie() const override { return !dead; }
    void SetIsFinal(bool) override {}
    float MeleePower() const override { return 0; }
    dt::NpcGender Gender() const override { return dt::NpcGender::Male; }
    bool IsMeleeIconShown() const override { return false; }
    void ReceivedGunFier(bool, bool, float, engine::Transform*) override {}
    void SetUpForMelee(int) override {}
    void MeleeAttackReached() override {}
    void BulletReached() override { ++bulletReached; }
    void PresenceHighLight() override { ++highlights; }
    void PresenceNormal() override { ++normals; }
    void ThrowableReached() override { ++throwableReached; }
    // The argument is ignored: ShowParticle(0) followed by ShowParticle(5) leaves coins at 2.
    void ShowParticle(int) override { ++coins; }
    void SetAgentSpeed(float s) override { agentSpeed = s; }
    void SetAnimatorSpeed(float s) override { animatorSpeed = s; }
};

// Builds the view's objects in code, so a test can use one part without loading the templates.
// MakeRig, MakeFirstPersonRig and MakeHud each return what they build and also store it in a
// member; a second call replaces the stored pointer but leaves the earlier object in place.
class ViewTest : public GameplayTest {
protected:
    using Hud = dt::InGameHudManager;

    // Registration comes before the test body, which may then add ViewNpc through MakeViewNpc.
    ViewTest() { engine::ComponentRegistry::Register<ViewNpc>(); }
    // These are statics that outlive the fixture. Without the reset, a test that ends in slow
    // motion or in another hero or gun state would pass it on to the next one.
    ~ViewTest() override {
        engine::Time::timeScale = 1;
        dt::HeroScript::sCurrState = 0;
        dt::FpsHandler::sCurrState = dt::FpsHandler::AnimationData::STATE_UP;
    }

    // "CameraRig" with "Sway" > "Recoil" > "MainCamera"; the gun hand hangs under the camera.
    dt::CamHandler* MakeRig() {
        auto* rig = engine::GameObject::Create("CameraRig");
        auto* sway = engine::GameObject::Create("Sway", rig->transform());
        sway->AddComponent<dt::TweenCameraBreadth>();
        auto* recoil = engine::GameObject::Create("Recoil", sway->transform());
        auto* camGo = engine::GameObject::Create("MainCamera", recoil->transform());
        camGo->tag = "MainCamera";
        camGo->AddComponent<engine::Camera>();
        recoil->AddComponent<dt::TweenRot>();
        auto* hand = engine::GameObject::Create("HandWithGun", camGo->transform());
        // The handler is added while the rig is inactive and gets its hand reference before the
        // rig is switched on, so code that runs on activation finds the reference set.
        rig->SetActive(false);
        cam = rig->AddComponent<dt::CamHandler>();
        cam->_HandWithGunTrans = hand->transform();
        rig->SetActive(true);
        return cam;
    }
    dt::FpsHandler* MakeFirstPersonRig() {
        auto* go = engine::GameObject::Create("FirstPersonRig");
        fps = go->AddComponent<dt::FpsHandler>();
        // The anchor is created without a parent, so it does not move with the rig.
        fps->_ScopeStateParentTrans = engine::GameObject::Create("ScopeAnchor")->transform();
        return fps;
    }
    // The default position is ten units along z from the origin. The person is returned and not
    // stored, so a test can make several.
    ViewNpc* MakeViewNpc(const std::string& name, glm::vec3 at = {0, 0, 10}) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<ViewNpc>();
    }
    // The HUD screen: the HUD and pause groups, the pause button, the slider and the texts.
    Hud* MakeHud() {
        auto* root = engine::GameObject::Create("InGameHud");
        // The root stays inactive until the references and both power lists are filled, so the HUD
        // does not become active half built.
        root->SetActive(false);
        hud = root->AddComponent<Hud>();
        auto* group = engine::GameObject::Create("HUDGroup", root->transform());
        hud->_HUDScreenParent = group;
        hud->_PauseScreenParent = engine::GameObject::Create("PauseGroup", root->transform());
        // The pause button sits inside HUDGroup but PauseGroup is its sibling: deactivating
        // HUDGroup hides the button and leaves the pause screen free to show.
        hud->_PauseButtonParent = engine::GameObject::Create(Hud::BTN_NAME_PAUSE, group->transform());
        hud->_ScopeSlider =
            engine::GameObject::Create("ZoomSlider", group->transform())->AddComponent<engine::ui::Slider>();
        hud->_ScopeText =
            engine::GameObject::Create("ScopeText", group->transform())->AddComponent<engine::ui::Text>();
        hud->_MagzineCounter = engine::GameObject::Create("MagzineCounter", group->transform())
                                   ->AddComponent<engine::ui::Text>();
        // Both lists grow together, so index i in one belongs to index i in the other: "Power2"
        // and the Count text under it are both at index 2.
        for (int i = 0; i < 4; ++i) {
            auto* b = engine::GameObject::Create("Power" + std::to_string(i), group->transform());
            hud->_PowerButtonList.emplace_back(b->AddComponent<engine::ui::Button>());
            hud->_PowerCounterTextList.emplace_back(
                engine::GameObject::Create("Count", b->transform())->AddComponent<engine::ui::Text>());
        }
        root->SetActive(true);
        // One frame runs before the HUD is handed over, so callers start from a HUD that has
        // already been through its first update.
        driver.Step();
        return hud;
    }
    // Interstitial requests so far (shown or not eligible).
    int InterstitialAsks() {
        // Both outcomes are added, so one request that was shown and two that were not eligible
        // give 3.
        return logs().Count("InterstitialAd: Show Ad") +
               logs().Count("InterstitialAd: Not Eligible to display Ad");
    }

    // Null until the matching Make method has run.
    dt::CamHandler* cam = nullptr;
    dt::FpsHandler* fps = nullptr;
    Hud* hud = nullptr;
};

}  // namespace gameplaytest
