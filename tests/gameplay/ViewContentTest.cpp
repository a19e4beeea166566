// The mission view's content: the HUD template, the first-person rig and its graph, the camera
// rig, the kill-cam bullet and its camera, loaded as the game loads them.
#include <gtest/gtest.h>

#include <set>

#include "core/GameTypes.h"
#include "gameplay/UmbrellaMenu.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiRaycaster.h"
#include "tests/gameplay/ViewFixture.h"

namespace {

using Hud = dt::InGameHudManager;

// Instantiates the mission view's templates by name and checks that what the mission code looks up
// in them is there: buttons, component references, animator states and animation events. The
// fixture's constructor registers the game types, so that has happened before a test body
// instantiates its first template. Two tests also search the fixture's log for content messages
// raised while loading. The tap test goes further: it steps a frame, shows the HUD, puts it in the
// Shoot state and raycasts over its controls at several resolutions.
class ViewContent : public gameplaytest::ViewTest {
protected:
    ViewContent() { dt::RegisterGameTypes(); }  // the screens' sound and animation-state types
};

TEST_F(ViewContent, TheHudTemplateHoldsEveryNamedControl) {
    engine::GameObject* go = engine::Instantiate(engine::TemplateRef{"InGameHud"});
    ASSERT_NE(go, nullptr);
    auto* hud = go->GetComponent<Hud>();
    ASSERT_NE(hud, nullptr);
    // The path is resolved from the template's root, so a button moved out of HUDGroup fails here
    // even if it keeps its name.
    for (const char* name : {Hud::BTN_NAME_CROUCH_TOGGLE, Hud::BTN_NAME_SHOOT, Hud::BTN_NAME_WEAPON_TOGGLE,
                             Hud::BTN_NAME_PAUSE, Hud::BTN_NAME_P_UP_PRECISION, Hud::BTN_NAME_P_UP_SLOW_TIME,
                             Hud::BTN_NAME_P_UP_TARGET, Hud::BTN_NAME_P_UP_RELOAD})
        EXPECT_NE(go->transform()->Find(std::string("HUDGroup/") + name), nullptr) << name;
    // A set, so two containers of the same type count once: the check below asks for ten different
    // types, not ten entries.
    std::set<Hud::HudObjects> kinds;
    for (auto& c : hud->_HudObjectContainerList) {
        EXPECT_NE(c.ButtonObject(), nullptr);
        kinds.insert(c.HudObjectType());
    }
    EXPECT_EQ(kinds.size(), 10u);
    EXPECT_NE(hud->_ScopeSlider.Get(), nullptr);
    EXPECT_NE(hud->_TimerText.Get(), nullptr);
    EXPECT_NE(hud->_TargetText.Get(), nullptr);
    EXPECT_NE(hud->_MagzineCounter.Get(), nullptr);
    EXPECT_NE(hud->_PauseScreenParent.Get(), nullptr);
    EXPECT_EQ(hud->_PowerButtonList.size(), 4u);
    EXPECT_EQ(hud->_PowerCounterTextList.size(), 4u);
    EXPECT_NE(hud->mPolyCollider.Get(), nullptr);
    // The prefab field holds a template name rather than an object, so the check is a lookup of
    // that name and nothing is instantiated.
    EXPECT_TRUE(engine::Templates::Exists(hud->mPrecisionMarkPrefab.name));
    dt::UmbrellaMenu* wheel = hud->_UmbrellaMenuRef.Get();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->Slots().size(), 4u);
    for (auto& s : wheel->Slots()) {
        EXPECT_NE(s.IconImage(), nullptr);
        EXPECT_NE(s.TextComponent(), nullptr);
    }
    EXPECT_NE(go->GetComponentInChildren<dt::UserTapAreaForCelebrationHandler>(true), nullptr);
    // rfind with position 0 matches only at the start of the line, so a log line that begins with
    // "Content:" fails the test and is printed.
    for (const auto& l : logs().Lines()) EXPECT_NE(l.text.rfind("Content:", 0), 0u) << l.text;
}

// Every control of the HUD takes a tap anywhere on its face, not only at its centre, on the screen
// sizes the game is played at: with the gun drawn (all controls shown) and with the wheel open.
// (The zoom slider once lay over the gun and fire buttons' right edges.)
TEST_F(ViewContent, EveryHudControlTakesTapsAcrossItsWholeFace) {
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(1560, 720)}) {
        // The resolution is set before the HUD is instantiated, so the HUD is built at the size
        // under test and not resized afterwards.
        engine::Screen::SetResolution(screen.x, screen.y);
        engine::GameObject* go = engine::Instantiate(engine::TemplateRef{"InGameHud"});
        ASSERT_NE(go, nullptr);
        auto* hud = go->GetComponent<Hud>();
        driver.Step();
        hud->ShowHudScreen();
        hud->OnGameStateChange(Hud::HudGameState::Shoot);
        dt::UmbrellaMenu* wheel = hud->_UmbrellaMenuRef.Get();
        ASSERT_NE(wheel, nullptr);
        // An ASSERT inside the lambda returns from the lambda alone: a failed cast ends this pass,
        // and the test goes on with the next step.
        auto check = [&](const char* when) {
            // Controls have just been switched on or off with no frame in between, so the layout
            // is brought up to date before corners are read.
            engine::ui::Canvas::ForceUpdateCanvases();
            size_t checked = 0;
            for (auto* control : go->GetComponentsInChildren<engine::ui::Selectable>()) {
                if (!control->isActiveAndEnabled() || !control->IsInteractable()) continue;
                auto* rt = dynamic_cast<engine::ui::RectTransform*>(control->transform());
                ASSERT_NE(rt, nullptr);
                // Corners 0 and 2 are diagonally opposite, which is enough to give the origin,
                // width and height of the face.
                glm::vec3 c[4];
                rt->GetWorldCorners(c);
                if (c[2].x - c[0].x < 1) continue;  // the wheel's buttons while it is closed
                ++checked;
                // Nine points per control, set in from the edges. A face 200 wide starting at x =
                // 100 is probed at x = 116, 200 and 284.
                for (float fx : {0.08f, 0.5f, 0.92f})
                    for (float fy : {0.12f, 0.5f, 0.88f}) {
                        glm::vec2 at(c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy);
                        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y)
                            << control->gameObject()->name << " runs off the screen";
                        engine::ui::RaycastResult hit = engine::ui::UiRaycaster::Raycast(at);
                        engine::GameObject* got = hit.gameObject.Get();
                        bool own = false;
                        // The ray may land on a child of the control, such as its label, so the
                        // walk goes up the parents until it meets the control. With no hit the
                        // loop does not run and the point is reported as covered by "nothing".
                        for (auto* t = got ? got->transform() : nullptr; t && !own; t = t->parent())
                            own = t == control->transform();
                        EXPECT_TRUE(own) << when << " " << screen.x << "x" << screen.y << ": "
                                         << control->gameObject()->name << " at (" << fx << ", " << fy
                                         << ") is covered by " << (got ? got->name : std::string("nothing"));
                    }
            }
            // The loop skips hidden and disabled controls, so without this lower bound a HUD that
            // showed nothing would pass.
            EXPECT_GE(checked, 10u) << when;
        };
        check("gun drawn");
        wheel->ShowUmBrella(false);
        // The slot buttons are switched on by hand, so the check covers them without waiting for
        // the wheel to do it. Slots with no main button are passed over.
        for (auto& slot : wheel->Slots())
            if (slot.MainButtonobject()) slot.MainButtonobject()->SetActive(true);
        check("wheel open");
        // Removed at once, so this HUD cannot catch the rays meant for the one built at the next
        // resolution.
        engine::DestroyImmediate(go);
    }
    // The resolution is static state that outlives the test, so it is put back for those that
    // follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(ViewContent, TheFirstPersonGraphHasItsStatesAndEvents) {
    auto graph = engine::AnimatorControllerLibrary::Load("FirstPersonRig");
    ASSERT_NE(graph, nullptr);
    // States are looked up by the hash of their name, and -1 means that no state has it.
    for (const char* s : {"Up", "Aim", "Scope", "Shoot", "Shoot0", "Down"})
        EXPECT_NE(graph->FindState(engine::StringToHash(s)), -1) << s;
    // Names are gathered over all states and compared as a whole set: a missing event fails, and
    // so does an extra one, while an event used by several states counts once.
    std::set<std::string> events;
    for (const auto& st : graph->states)
        for (const auto& e : st.events) events.insert(e.functionName);
    EXPECT_EQ(events, (std::set<std::string>{"LockNextFire", "cbUnLockNextFire", "cbCheckForReload",
                                             "cbCheckForScopeValue", "cbGoToThirdPersonView"}));
}

TEST_F(ViewContent, RigsAndTheBulletCurveReachingOne) {
    engine::GameObject* rig = engine::Instantiate(engine::TemplateRef{"CameraRig"});
    ASSERT_NE(rig, nullptr);
    auto* cam = rig->GetComponent<dt::CamHandler>();
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->CameraMain(), nullptr);
    EXPECT_NE(cam->CameraStability(), nullptr);
    EXPECT_NE(cam->CameraRecoil(), nullptr);
    EXPECT_NE(cam->HandWithGunTrans(), nullptr);
    engine::GameObject* fpsRig = engine::Instantiate(engine::TemplateRef{"FirstPersonRig"});
    ASSERT_NE(fpsRig, nullptr);
    EXPECT_NE(fpsRig->GetComponent<dt::FpsHandler>()->_ScopeStateParentTrans.Get(), nullptr);
    engine::GameObject* bulletGo = engine::Instantiate(engine::TemplateRef{"KillCamBullet"});
    ASSERT_NE(bulletGo, nullptr);
    auto* bullet = bulletGo->GetComponent<dt::BulletTravel>();
    // The curve is sampled at its end, time 1, with a tolerance of a few float steps, so rounding
    // in the interpolation does not fail the test.
    EXPECT_FLOAT_EQ(bullet->_BulletTravelSpeedCurve.Evaluate(1), 1);
    EXPECT_NE(bullet->mBulletGO.Get(), nullptr);
    EXPECT_NE(engine::Instantiate(engine::TemplateRef{"BulletCamera"}), nullptr);
    for (const auto& l : logs().Lines()) EXPECT_NE(l.text.rfind("Content:", 0), 0u) << l.text;
}

}  // namespace
