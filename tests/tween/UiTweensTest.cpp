/*
 * Checks the tween shortcuts for UI elements and sprites: each test builds real components, starts
 * tweens on them and reads the component's own fields after stepping the manager. It covers
 * interpolated values, tweens that touch one part of a value, and what happens when the target
 * object is destroyed. Starting values are either set by the test or are the component's defaults,
 * so some expected numbers depend on those defaults.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/engine/graphics/SpriteRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/UiTweens.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::tween;
using namespace engine::ui;

namespace {

class UiTweens : public dttest::DtTest {
protected:
    void SetUp() override {
        TweenManager::KillAll();
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override { TweenManager::KillAll(); }
    static void Frame(float dt) { TweenManager::Update(dt, dt); }
    // Parents the element to the canvas made in SetUp, so it can be called only after that has
    // run.
    RectTransform* Element(const char* name) {
        auto* go = GameObject::Create(name, canvas->transform());
        return go->AddComponent<RectTransform>();
    }
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiTweens, AnchoredPositionAndSizeDeltaMoveLinearly) {
    RectTransform* tip = Element("Tip");
    tip->SetAnchoredPosition({0, 10});
    DOAnchorPos(tip, {100, 50}, 2)->SetEase(Ease::Linear);
    DOSizeDelta(tip, {200, 300}, 1)->SetEase(Ease::Linear);
    // A quarter of the position tween gives x = 25 and y = 10 + 40 * 0.25 = 20. The size tween is
    // half done, and its expected (150, 200) rests on a default size delta of (100, 100).
    Frame(0.5f);
    EXPECT_EQ(tip->anchoredPosition(), glm::vec2(25, 20));
    EXPECT_EQ(tip->sizeDelta(), glm::vec2(150, 200));
    Frame(1.5f);
    EXPECT_EQ(tip->anchoredPosition(), glm::vec2(100, 50));
    EXPECT_EQ(tip->sizeDelta(), glm::vec2(200, 300));
}

TEST_F(UiTweens, AnchoredXLeavesYToOthers) {
    RectTransform* panel = Element("Panel");
    panel->SetAnchoredPosition({-2048, 7});
    // The x tween has to take y afresh on each write. If it kept the y from its start, 7 would
    // replace the 30 set between the two frames.
    DOAnchorPosX(panel, 0, 0.25f)->SetEase(Ease::Linear);
    Frame(0.125f);
    panel->SetAnchoredPosition({panel->anchoredPosition().x, 30});  // y moved meanwhile
    Frame(0.125f);
    EXPECT_EQ(panel->anchoredPosition(), glm::vec2(0, 30));
}

TEST_F(UiTweens, FadesAndColoursOfGroupsImagesAndTexts) {
    auto* group = Element("Screen")->gameObject()->AddComponent<CanvasGroup>();
    auto* image = Element("Spark")->gameObject()->AddComponent<Image>();
    auto* text = Element("Label")->gameObject()->AddComponent<Text>();
    group->SetAlpha(0);
    DOFade(group, 1, 1)->SetEase(Ease::Linear);
    DOFade(image, 0, 0.2f)->SetEase(Ease::Linear);
    DOColor(text, Color{1, 0, 0, 0.5f}, 1)->SetEase(Ease::Linear);
    // The image fade is half way through its 0.2 s and starts from an alpha of 1, so 0.5 is due,
    // while the group is only a tenth of the way from 0.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.1f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    Frame(0.9f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_EQ(text->color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(UiTweens, TweenDiesWithItsTargetAndRunsUnscaled) {
    RectTransform* mark = Element("Mark");
    auto t = DOAnchorPos(mark, {100, 0}, 1)->SetEase(Ease::Linear)->SetUpdate(true);
    TweenManager::Update(0, 0.5f);  // time scale 0: only unscaled time passes
    EXPECT_EQ(mark->anchoredPosition(), glm::vec2(50, 0));
    // Immediate destruction means the very next update meets a dead target, and the tween must be
    // dropped instead of writing to it.
    DestroyImmediate(mark->gameObject());
    TweenManager::Update(0, 0.1f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(UiTweens, SpriteRendererFadesAndChangesColourAndDiesWithIt) {
    GameObject* go = GameObject::Create("Highlight");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = {1, 1, 1, 0};
    DOFade(sprite, 1, 1)->SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.25f);
    // This step overshoots the remaining 0.75 s, so alpha has to stop at 1.
    Frame(1);
    EXPECT_FLOAT_EQ(sprite->color.a, 1);
    // Starts from opaque white, so half way each channel is the mean of both ends: red (1 + 0) / 2
    // = 0.5, green (1 + 0.5) / 2 = 0.75, alpha 0.75.
    DOColor(sprite, {0, 0.5f, 1, 0.5f}, 0.5f)->SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_EQ(sprite->color, (Color{0.5f, 0.75f, 1, 0.75f}));
    Destroy(go);
    Frame(0);  // the object goes at the end of the frame
    // The world step carries out the pending destruction, so the following tween update is the one
    // that finds the target gone.
    world.Step(0.01f);
    Frame(0.25f);  // the tween dies quietly with its target
    // A null target still yields a tween object, so callers can chain setters without checking
    // first.
    EXPECT_NE(DOFade(static_cast<SpriteRenderer*>(nullptr), 1, 1), nullptr);
}
