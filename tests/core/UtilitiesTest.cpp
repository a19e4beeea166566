/*
 * Checks small helpers in two ways. The text and angle functions are called directly with tables
 * of inputs, while the components are put on objects in a test world and advanced with world.Step
 * by a fixed frame length. Where a component reads its fields on start, the object is kept
 * inactive until they are set. Many expected values follow from the frame length, so changing a
 * step means working out the counts again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "core/Alphaeffect.h"
#include "core/BallisticLauncherTest.h"
#include "core/Destroyer.h"
#include "core/NonRectAreaUITest.h"
#include "core/OptimizedAnimation.h"
#include "core/String_Extention.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/support/TestEnv.h"

using dt::String_Extention;
using engine::GameObject;

namespace {

// A whole run of characters outside the set gives one replacement, not one for each character:
// "--a..b  " has three runs and becomes "-a-b-". An empty replacement simply removes the runs.
TEST(String_Extention, ReplaceSpecialChars) {
    struct Case {
        std::string in, replacement, out;
    } cases[] = {
        {"a b--c", "_", "a_b_c"},
        {"", "_", ""},
        {"abc123XYZ", "_", "abc123XYZ"},
        {"--a..b  ", "-", "-a-b-"},
        {"caf\xC3\xA9 bar", "_",
         "caf_bar"},            // a multi-byte letter is outside the set, one run with the blank
        {"a b", "$0", "a$0b"},  // the replacement is plain text
        {"a b", "", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String_Extention::ReplaceSpecialChars(c.in, c.replacement), c.out) << c.in;
}

TEST(String_Extention, LongTextIsHandled) {
    std::string text;
    // Even turns add a blank and a dash, odd turns one letter. That makes 100000 runs and 100000
    // letters, and with each run reduced to one underscore the result has 200000 characters.
    for (int i = 0; i < 200000; ++i) text += (i % 2) ? "a" : " -";
    std::string out = String_Extention::ReplaceSpecialChars(text, "_");
    EXPECT_EQ(out.size(), 200000u);
    EXPECT_FALSE(String_Extention::IsValidVariableName(text));
    EXPECT_TRUE(String_Extention::IsValidVariableName(std::string(300000, 'a')));
}

// The entire text must match, so a line break at the very end is refused too, which a pattern
// ending in $ lets through in some regex dialects. A digit is accepted anywhere but in first
// place.
TEST(String_Extention, IsValidVariableName) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"_a1", true},  {"A", true},    {"_", true},    {"snake_Case_09", true}, {"1a", false},
        {"a-b", false}, {"", false},    {"a b", false}, {"abc\n", false},        {"\xC3\xA9t\xC3\xA9", false},
        {"ab$", false}, {" ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(String_Extention::IsValidVariableName(c.text), c.valid) << c.text;
}

// Empty fixtures give each component its own suite name on the common DtTest set-up. The text
// tests above use plain TEST, and a suite cannot mix TEST with TEST_F.
class Alphaeffect_ : public dttest::DtTest {};
class Destroyer_ : public dttest::DtTest {};
class OptimizedAnimation_ : public dttest::DtTest {};
class NonRectAreaUITest_ : public dttest::DtTest {};

TEST_F(Alphaeffect_, FadesOutInAQuarterSecondThenDeactivates) {
    auto* go = GameObject::Create("Fader");
    go->SetActive(false);
    auto* group = go->AddComponent<engine::ui::CanvasGroup>();
    group->SetAlpha(0.f);
    auto* fade = go->AddComponent<dt::Alphaeffect>();
    go->SetActive(true);
    EXPECT_TRUE(fade->called);
    // One sixteenth is exact in binary, so four steps add up to exactly 1 and the alpha can be
    // compared without a tolerance.
    const float step = 1.f / 16.f;  // 4 per second: a quarter alpha per frame
    for (int i = 0; i < 4; ++i) world.Step(step);
    EXPECT_EQ(group->alpha(), 1.f);
    world.Step(step);
    EXPECT_EQ(group->alpha(), 1.f);  // held at the top

    // Back reverses the fade from the full alpha: three frames lead to 0.75, 0.5 and 0.25 with the
    // object still active, and the fourth reaches 0 and deactivates it.
    fade->Back();
    for (int i = 0; i < 3; ++i) world.Step(step);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    world.Step(step);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(fade->called);
}

TEST_F(Alphaeffect_, WithoutCanvasGroupDoesNothing) {
    auto* go = GameObject::Create("Bare");
    // Back is the call that ends in deactivation, so it is the one to try without a group: the
    // object must stay active.
    go->AddComponent<dt::Alphaeffect>()->Back();
    world.Step(1.f / 16.f);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(Destroyer_, CountsGameTime) {
    // The Ref turns false once the object is destroyed. A plain pointer would dangle and could not
    // be tested.
    engine::Ref<GameObject> go = GameObject::Create("Shell");
    go->AddComponent<dt::Destroyer>()->_DestroyTime = 0.5f;
    // Seven frames make 0.4375 s, just short of the 0.5 s limit. The sixteen frozen frames add
    // nothing, and the last two bring the total to 0.5625 s.
    for (int i = 0; i < 7; ++i) world.Step(1.f / 16.f);
    ASSERT_TRUE(go);
    engine::Time::timeScale = 0.f;
    for (int i = 0; i < 16; ++i) world.Step(1.f / 16.f);
    EXPECT_TRUE(go);  // frozen game time
    engine::Time::timeScale = 1.f;
    for (int i = 0; i < 2; ++i) world.Step(1.f / 16.f);
    EXPECT_FALSE(go);
}

class BallisticLauncherTest_ : public dttest::DtTest {
protected:
    // Builds ball, target and launcher, and hands the ball's body back through the reference so
    // that the test can read its velocity. The launcher is activated last, because it needs both
    // fields when it starts.
    dt::BallisticLauncherTest* Launcher(glm::vec3 targetPos, engine::Rigidbody*& body) {
        auto* ball = GameObject::Create("Ball");
        body = ball->AddComponent<engine::Rigidbody>();
        auto* target = GameObject::Create("Target");
        target->transform()->SetPosition(targetPos);
        auto* go = GameObject::Create("Launcher");
        go->SetActive(false);
        auto* l = go->AddComponent<dt::BallisticLauncherTest>();
        l->ballGameObject = ball;
        l->target = target->transform();
        go->SetActive(true);
        return l;
    }
};

TEST_F(BallisticLauncherTest_, FiringElevationAngle) {
    using dt::BallisticLauncherTest;
    // Asserted first, since the next line dereferences the result, which is empty when no angle
    // exists.
    ASSERT_TRUE(BallisticLauncherTest::FiringElevationAngle(9.81f, 50.f, 30.f));
    EXPECT_NEAR(*BallisticLauncherTest::FiringElevationAngle(9.81f, 50.f, 30.f), 16.52f, 0.01f);
    // The low angle is half the arcsine of gravity times distance over speed squared. For 50 that
    // is 490.5 / 900 = 0.545, about 16.5 degrees. Here the ratio is 1, giving 45, and at 100 it is
    // 1.09, which has no arcsine.
    EXPECT_NEAR(*BallisticLauncherTest::FiringElevationAngle(9.81f, 900.f / 9.81f, 30.f), 45.f,
                0.01f);                                                             // full reach
    EXPECT_FALSE(BallisticLauncherTest::FiringElevationAngle(9.81f, 100.f, 30.f));  // beyond reach
    EXPECT_FALSE(BallisticLauncherTest::FiringElevationAngle(9.81f, 10.f, 0.f));
}

TEST_F(BallisticLauncherTest_, AngleBetweenAboutAxisIsSigned) {
    using dt::BallisticLauncherTest;
    const glm::vec3 fwd{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    // The angle is positive when the cross product of the first and second vector points along the
    // axis, as forward and right do with up. Swapping them flips the sign. For opposite vectors
    // the cross product is zero, and the result must be +180, not -180.
    EXPECT_NEAR(BallisticLauncherTest::AngleBetweenAboutAxis(fwd, right, up), 90.f, 1e-4f);
    EXPECT_NEAR(BallisticLauncherTest::AngleBetweenAboutAxis(right, fwd, up), -90.f, 1e-4f);
    EXPECT_NEAR(BallisticLauncherTest::AngleBetweenAboutAxis(fwd, -fwd, up), 180.f, 1e-4f);
    EXPECT_NEAR(BallisticLauncherTest::AngleBetweenAboutAxis(fwd, fwd, up), 0.f, 1e-4f);
}

// The ball leaves towards the target (here to the launcher's right) on an arc whose range is the
// target's distance.
TEST_F(BallisticLauncherTest_, ThrowAimsAtTheTargetWithTheGivenSpeed) {
    engine::Rigidbody* body = nullptr;
    Launcher({20, 0, 0}, body);
    world.Step(1.f / 60.f);
    glm::vec3 v = body->velocity();
    EXPECT_NEAR(glm::length(v), 30.f, 0.05f);
    EXPECT_GT(v.x, 0.f);
    EXPECT_NEAR(v.z, 0.f, 0.05f);
    float g = glm::length(engine::Physics::gravity());
    // Flight time back to launch height is 2 * v.y / g, and multiplied by v.x it gives the range.
    // With g at 9.81, a speed of 30 splits into about 29.8 and 3.29, which gives 20.
    float range = 2.f * v.x * v.y / g;
    EXPECT_NEAR(range, 20.f, 0.2f);
}

TEST_F(BallisticLauncherTest_, TargetOutOfReachThrowsNothing) {
    engine::Rigidbody* body = nullptr;
    Launcher({0, 0, 200}, body);
    world.Step(1.f / 60.f);
    // One frame of gravity adds about 0.16, well under the limit of 0.5, while a throw would give
    // about 30.
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 0.5f);  // only what gravity gave it in a frame
    EXPECT_TRUE(logs().ContainsPrefix("BallisticLauncherTest: target out of reach"));
}

TEST_F(OptimizedAnimation_, CopyComponentCopiesFieldsOntoTheDestination) {
    auto* src = GameObject::Create("Source")->AddComponent<dt::Destroyer>();
    src->_DestroyTime = 3.f;
    auto* dst = GameObject::Create("Destination");
    dt::Destroyer* copy = dt::OptimizedAnimation::CopyComponent(src, dst);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject(), dst);
    EXPECT_EQ(copy->_DestroyTime, 3.f);
    // Counted before the failing calls below, so the one line comes from the copy that succeeded.
    EXPECT_EQ(logs().Count("Hiiii this is null"), 1);
    EXPECT_EQ(dt::OptimizedAnimation::CopyComponent(src->transform(), dst), nullptr);
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_EQ(dt::OptimizedAnimation::CopyComponent<dt::Destroyer>(nullptr, dst), nullptr);
    EXPECT_EQ(dt::OptimizedAnimation::CopyComponent(src, nullptr), nullptr);
}

TEST_F(NonRectAreaUITest_, FilterAcceptsOnlyInsideItsPolygon) {
    engine::Screen::SetResolution(800, 600);
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* go = GameObject::Create("Button", canvas->transform());
    go->SetActive(false);
    go->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({100, 100});
    auto* filter = go->AddComponent<dt::NonRectAreaUITest>();
    go->SetActive(true);
    world.Step(1.f / 60.f);
    // The point lies far outside the 100 by 100 rectangle in the middle of the screen, which shows
    // that the filter alone rejects nothing without a collider.
    EXPECT_TRUE(filter->IsRaycastLocationValid({0, 0}, nullptr));  // no collider: everywhere

    auto* poly = go->AddComponent<engine::ui::PolygonCollider2D>();
    poly->points = {{-50, -50}, {50, -50}, {0, 50}};
    // The collider was added after the first frame, so Start is called again to make the filter
    // find it.
    filter->Start();
    // The rectangle's centre is at (400, 300), so this point is (0, -20) locally, where the
    // triangle reaches 35 to each side. The next one is (-40, 40), where it reaches only 5.
    EXPECT_TRUE(filter->IsRaycastLocationValid({400, 280}, nullptr));
    EXPECT_NEAR(filter->localPoint.x, 0.f, 1e-3f);
    EXPECT_NEAR(filter->localPoint.y, -20.f, 1e-3f);
    EXPECT_FALSE(
        filter->IsRaycastLocationValid({360, 340}, nullptr));  // inside the rectangle, outside the triangle
    // The resolution is global and would otherwise carry over into later tests.
    engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace
