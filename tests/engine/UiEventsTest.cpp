/*
 * Drives UI controls with pointer and touch input and checks which object receives the press,
 * drag, release and click. Input goes in by two routes: raw screen positions, which reach whatever
 * lies there, and the driver, which finds an object by its path and says why a tap would be
 * refused. Events sent through Input take effect when the driver steps, so the tests step between
 * a press and its release. Probe components record what reaches them as strings, and the checks
 * compare those records in order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/graphics/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UiComponents.h"
#include "platform/engine/ui/UiRaycaster.h"
#include "tests/engine/UiFixture.h"
#include "tests/support/Driver.h"

using namespace engine;
using namespace engine::ui;
using dttest::TapResult;
using uitest::FixedFilter;
using uitest::PointerProbe;
using uitest::PolygonFilter;
using uitest::UiProbe;
using uitest::UiTest;

namespace {
// Screen position of an element anchored at (0, 0) on the test canvas. Anchored offsets add to it
// in pixels, so an element at (100, 0) is centred on (500, 300).
const glm::vec2 kCentre{400, 300};

// Fills in the target, method and mode; for a mode with a bound argument the caller must still set
// the matching argument field.
PersistentCall Call(Object* target, const std::string& method, PersistentListenerMode mode) {
    PersistentCall c;
    c.target = target;
    c.method = method;
    c.mode = mode;
    return c;
}
}  // namespace

// Puts a 100 x 100 button in the middle of a 300 x 300 panel, with one persistent call to a
// receiver outside the canvas. Unless a test changes the calls, the length of the receiver's
// record is the number of clicks.
class UiButtonTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        panel = Element("Panel", nullptr, {0, 0}, {300, 300});
        image = ImageElement("Play", panel, {0, 0}, {100, 100});
        button = image->gameObject()->AddComponent<Button>();
        probe = GameObject::Create("Receiver")->AddComponent<UiProbe>();
        button->onClick.calls.push_back(Call(probe, "Clicked", PersistentListenerMode::Void));
    }
    // A fresh scene for the next case of a table.
    void Rebuild() {
        // The receiver and the event system are not under the canvas, so they are destroyed
        // separately; the panel, image and button go with the canvas. Pointers a test took before
        // this call are no longer valid afterwards.
        DestroyImmediate(probe->gameObject());
        DestroyImmediate(eventSystem->gameObject());
        DestroyImmediate(canvasObject);
        // Ends the base fixture's current round before SetUp starts another, which also sets the
        // four pointers below to the new objects.
        UiTest::TearDown();
        SetUp();
    }
    RectTransform* panel = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    UiProbe* probe = nullptr;
};

TEST_F(UiButtonTest, TapIsRefusedThroughGroupsTargetsAndFiltersAndAcceptedOtherwise) {
    // One obstacle and its two expected outcomes: the clicks that real input produces and the
    // answer the driver gives beforehand. They have to agree, so one click goes with Tapped and
    // none with each refusal.
    struct Case {
        const char* name;
        std::function<void(UiButtonTest&)> arrange;
        size_t clicks;
        TapResult driver;
    };
    // Blocked is expected where the ray does not end on the button, through a switched-off target,
    // a filter or a cover. NotInteractable is expected where the button or a group above it
    // refuses the press.
    const Case cases[] = {
        {"plain", [](UiButtonTest&) {}, 1, TapResult::Tapped},
        {"non-interactable group above",
         [](UiButtonTest& t) { t.panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, 0,
         TapResult::NotInteractable},
        {"group that does not block raycasts",
         [](UiButtonTest& t) { t.panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         0, TapResult::Blocked},
        {"raycast target off", [](UiButtonTest& t) { t.image->raycastTarget = false; }, 0,
         TapResult::Blocked},
        {"graphic disabled", [](UiButtonTest& t) { t.image->SetEnabled(false); }, 0, TapResult::Blocked},
        {"rejecting filter on a parent",
         [](UiButtonTest& t) { t.panel->gameObject()->AddComponent<FixedFilter>()->accept = false; }, 0,
         TapResult::Blocked},
        {"accepting filter", [](UiButtonTest& t) { t.image->gameObject()->AddComponent<FixedFilter>(); }, 1,
         TapResult::Tapped},
        {"button not interactable", [](UiButtonTest& t) { t.button->interactable = false; }, 0,
         TapResult::NotInteractable},
        {"inactive", [](UiButtonTest& t) { t.image->gameObject()->SetActive(false); }, 0,
         TapResult::Inactive},
        {"covered by a later sibling",
         [](UiButtonTest& t) {
             // Centred like the button but larger and added after it, so it lies on top at the
             // tapped point.
             t.ImageElement("Cover", t.panel, {0, 0}, {200, 200});
         },
         0, TapResult::Blocked},
        {"a cover that lets hits through",
         [](UiButtonTest& t) {
             t.ImageElement("Cover", t.panel, {0, 0}, {200, 200})->raycastTarget = false;
         },
         1, TapResult::Tapped},
        {"event system disabled", [](UiButtonTest& t) { t.eventSystem->SetEnabled(false); }, 0,
         TapResult::NoEventSystem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arrangements add components and clear flags that would carry over, so each case starts
        // from a new scene, the first one included.
        Rebuild();
        c.arrange(*this);
        std::string why;
        // The check must not press anything itself: a click made here would add to the one from
        // the real tap, and the plain case would count two.
        EXPECT_EQ(driver->CheckTap("Canvas/Panel/Play", &why), c.driver) << why;
        TapAt(kCentre);  // real input, whatever the driver thinks
        EXPECT_EQ(probe->calls.size(), c.clicks);
    }
}

TEST_F(UiButtonTest, PolygonFilterAcceptsOnlyInsideThePolygon) {
    auto* poly = image->gameObject()->AddComponent<PolygonCollider2D>();
    // The points are relative to the image's centre and the slanted edge is the line x + y = 0.
    // The tap at (430, 330) is offset (30, 30), outside the triangle though inside the image's
    // square; (370, 270) is offset (-30, -30), inside both.
    poly->points = {{-50, -50}, {50, -50}, {-50, 50}};  // lower-left half of the square
    image->gameObject()->AddComponent<PolygonFilter>();
    TapAt({430, 330});  // upper-right half
    EXPECT_TRUE(probe->calls.empty());
    TapAt({370, 270});
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(UiButtonTest, PersistentCallsPassTheirBoundArgument) {
    // Removes the call made in SetUp, so that the record holds just the calls added here.
    button->onClick.calls.clear();
    // The variable is reused for each kind of argument; push_back stores a copy, so later changes
    // do not reach the calls already in the list.
    auto c = Call(probe, "TakeInt", PersistentListenerMode::Int);
    c.intArgument = 3;
    button->onClick.calls.push_back(c);
    c = Call(probe, "TakeFloat", PersistentListenerMode::Float);
    c.floatArgument = 0.5f;
    button->onClick.calls.push_back(c);
    c = Call(probe, "TakeString", PersistentListenerMode::String);
    c.stringArgument = "PowerupReload";
    button->onClick.calls.push_back(c);
    c = Call(probe, "TakeObject", PersistentListenerMode::Object);
    c.objectArgument = button->gameObject();  // the button passes its own object
    button->onClick.calls.push_back(c);
    // The target is the object and not the probe on it, so the message has to find a component
    // that knows it. The bool goes to a handler taking an int and is recorded as 1.
    c = Call(probe->gameObject(), "TakeInt", PersistentListenerMode::Bool);  // an object target
    c.boolArgument = true;
    button->onClick.calls.push_back(c);
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("runtime"); });

    ASSERT_EQ(driver->Tap("Canvas/Panel/Play"), TapResult::Tapped);
    // Persistent calls run in the order of the list.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"int 3", "float 0.500000", "string PowerupReload",
                                                      "object Play", "int 1"}));
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(UiButtonTest, UnknownMessagesAndGoneTargetsAreLoggedAndSkipped) {
    // The unknown message goes in front of the good call, which shows that a failed call does not
    // stop those after it.
    button->onClick.calls.insert(button->onClick.calls.begin(),
                                 Call(probe, "Quit", PersistentListenerMode::Void));
    auto* gone = GameObject::Create("Gone")->AddComponent<UiProbe>();
    button->onClick.calls.push_back(Call(gone, "Clicked", PersistentListenerMode::Void));
    // The call stays in the list after its target is destroyed, so the target has to be checked
    // when the button is pressed, not when the call was added.
    DestroyImmediate(gone->gameObject());
    button->Press();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Clicked"}));
    EXPECT_TRUE(logs().ContainsSubstring("no message 'Quit'"));
    EXPECT_TRUE(logs().ContainsSubstring("target is gone"));
}

TEST_F(UiButtonTest, RuntimeListenersAreAddedAndRemoved) {
    int a = 0, b = 0;
    uint64_t id = button->onClick.AddListener([&] { ++a; });
    // A listener can be added under an owner and later removed by that owner, without keeping the
    // id that the other form returns.
    button->onClick.AddListener(this, [&] { ++b; });
    button->Press();
    button->onClick.RemoveListener(id);
    button->Press();
    button->onClick.RemoveListener(this);
    button->Press();
    // Of the first three presses, the listener removed by id saw one and the one removed by owner
    // saw two.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->onClick.AddListener([&] { ++a; });
    // Clears what was added at run time, so the fourth press reaches the persistent call and not
    // the listener added just before.
    button->onClick.RemoveAllListeners();
    button->Press();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(probe->calls.size(), 4u);  // the persistent call stays
}

TEST_F(UiButtonTest, ColourBlockTintsTheTargetGraphic) {
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // The press is held across a step so that the pressed tint can be read before the release
    // replaces it.
    Input::PointerDown(kCentre);
    driver->Step();
    EXPECT_EQ(image->canvasTint, (Color{0.5f, 0.5f, 0.5f, 1}));
    Input::PointerUp(kCentre);
    driver->Step();
    EXPECT_EQ(image->canvasTint, button->colors.selectedColor);  // a pressed button is selected
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), button->gameObject());
    panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    // No input is sent here: the button has to notice the group's change during an ordinary step,
    // and the disabled tint takes the place of the selected one.
    driver->Step();
    EXPECT_EQ(image->canvasTint, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(image->color, Color::white());  // the authored colour is left alone
}

TEST_F(UiButtonTest, PressingEmptySpaceClearsTheSelectionAndNothingIsOverUi) {
    Input::PointerDown(kCentre);
    driver->Step();
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(0));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    Input::PointerUp(kCentre);
    driver->Step();
    // The pointer has not moved since the press, but once released it no longer counts as over the
    // UI.
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(0));
    // The panel covers x from 250 to 550 and y from 150 to 450, so this press lands on nothing and
    // takes the selection away.
    Input::PointerDown({10, 10});
    driver->Step();
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(0));
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    Input::PointerUp({10, 10});
    driver->Step();
}

TEST_F(UiButtonTest, ReleaseOutsideOrAfterDisablingGivesNoClick) {
    Input::PointerDown(kCentre);
    driver->Step();
    // Leaves the button while still pressed, so the release happens over empty space.
    Input::PointerMove({10, 10});
    driver->Step();
    Input::PointerUp({10, 10});
    driver->Step();
    EXPECT_TRUE(probe->calls.empty());

    Input::PointerDown(kCentre);
    driver->Step();
    // The release arrives while the event system is off. Switching it on again must neither
    // deliver a late click nor leave the button looking pressed.
    eventSystem->SetEnabled(false);
    Input::PointerUp(kCentre);
    driver->Step();
    eventSystem->SetEnabled(true);
    driver->Step();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(UiTest, HigherSortOrderCanvasTakesTheTap) {
    // Both images cover the same area of the screen, so the order of their canvases alone decides
    // which one is hit.
    auto* low = ImageElement("Low", nullptr, {0, 0}, {100, 100})->gameObject()->AddComponent<PointerProbe>();
    auto* topCanvas = GameObject::Create("Top")->AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    auto* high = ImageElement("High", topCanvas->transform(), {0, 0}, {100, 100})
                     ->gameObject()
                     ->AddComponent<PointerProbe>();
    TapAt(kCentre);
    EXPECT_TRUE(low->events.empty());
    EXPECT_EQ(high->events, (std::vector<std::string>{"down", "up", "click"}));
    // Moves the second canvas below the first, whose order was left at its default, so the same
    // tap now gives down, up and click to the lower image.
    topCanvas->sortingOrder = -1;
    TapAt(kCentre);
    EXPECT_EQ(low->events.size(), 3u);
}

TEST_F(UiTest, WorldSpaceCanvasIsHitThroughItsEventCamera) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    auto* world = GameObject::Create("WorldCanvas")->AddComponent<Canvas>();
    world->renderMode = RenderMode::WorldSpace;
    auto* rt = world->rectTransform();
    rt->SetSizeDelta({2, 2});
    rt->SetAnchoredPosition({0, 0});
    // Places the sign ten units in front of the camera, which stands at the origin and looks along
    // +z.
    rt->SetLocalPosition({0, 0, 10});
    auto* probe = ImageElement("Sign", rt, {0, 0}, {2, 2})->gameObject()->AddComponent<PointerProbe>();
    TapAt(kCentre);
    EXPECT_TRUE(probe->events.empty());  // no event camera yet
    // A canvas in the world needs a camera to turn a screen position into a ray, so the same tap
    // hits once this is set.
    world->worldCamera = cam;
    TapAt(kCentre);
    EXPECT_EQ(probe->events.size(), 3u);
    // Far from the screen's centre, so the ray passes beside the sign and the record keeps its
    // three events.
    TapAt({790, 590});
    EXPECT_EQ(probe->events.size(), 3u);
}

TEST_F(UiTest, DragBelowTheThresholdDoesNotStart) {
    eventSystem->pixelDragThreshold = 40;  // a scale factor of 2 gives 2 x 20.48, truncated
    auto* probe =
        ImageElement("Pad", nullptr, {0, 0}, {300, 300})->gameObject()->AddComponent<PointerProbe>();
    // Three steps of 13 px end at 39, one short of the threshold, so the press still counts as a
    // click.
    driver->DragScreen(kCentre, kCentre + glm::vec2(39, 0), 3);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
    probe->events.clear();
    // Reaching exactly 40 px is enough to start. That step gives both the begin and the first drag
    // event, and the step to 60 px gives the second.
    driver->DragScreen(kCentre, kCentre + glm::vec2(0, 60), 3);
    // 20 px, 40 px (starts), 60 px; the press stays with the dragged object so its click still comes.
    EXPECT_EQ(probe->events,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    // The delta is the movement since the previous step, not the whole way from the press.
    EXPECT_EQ(probe->lastDelta, glm::vec2(0, 20));
}

TEST_F(UiTest, DraggingAScrollViewTakesThePressFromItsButton) {
    RectTransform* view = Element("View", nullptr, {0, 0}, {200, 200});
    // Gives the view a surface of its own to be hit where no card lies under the pointer.
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // The content is 400 px wider than the view, so its anchored x runs from 200, with the left
    // edges flush, to -200, with the right edges flush. The normalized position is 0 at the first
    // and 1 at the second.
    RectTransform* content = Element("Content", view, {0, 0}, {600, 200});
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without a glide after the release, the content stays where the drag left it and the
    // positions can be checked exactly.
    scroll->inertia = false;
    auto* button = ImageElement("Card", content, {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // Steps of 25 px; the drag starts at the first (past the 10 px threshold) and moves the content
    // by the pointer's travel from there.
    driver->DragScreen(kCentre, kCentre + glm::vec2(-100, 0), 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -75);
    // From the left end at 200 to -75 is 275 px out of 400, which gives 0.6875.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.6875f, 1e-4f);
    // The card now spans x 275 to 375 on screen, so this press lands on the view's own image. The
    // 300 px of travel after the start would lead to -375, and the clamp stops it at -200.
    driver->DragScreen(kCentre, kCentre + glm::vec2(-400, 0), 4);  // clamped at the right edge
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.f, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 200);
    scroll->SetNormalizedPosition({0.5f, 0});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    scroll->SetEnabled(false);
    // With the content back at 0 the card spans 350 to 450, so the release at 370 is still on it;
    // a release outside would give no click.
    driver->DragScreen(kCentre, kCentre + glm::vec2(-30, 0), 3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    EXPECT_EQ(clicks, 1);  // with the scroll view off, the press stays with the button
}

TEST_F(UiTest, ElasticScrollViewSpringsBack) {
    RectTransform* view = Element("View", nullptr, {0, 0}, {200, 200});
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Element("Content", view, {0, 0}, {600, 200});
    scroll->content = content;
    scroll->vertical = false;
    // With no speed kept from the drag, the spring alone moves the content after the release.
    scroll->inertia = false;
    driver->DragScreen(kCentre, kCentre + glm::vec2(600, 0), 3);  // 400 px of drag, 200 past the edge
    float overshoot = content->anchoredPosition().x;
    EXPECT_GT(overshoot, 200);
    EXPECT_LT(overshoot, 500);  // resisted
    // Gives the spring time to settle. It closes in on the edge, so the check allows half a pixel.
    driver->Step(120);
    EXPECT_NEAR(content->anchoredPosition().x, 200, 0.5f);
}

TEST_F(UiTest, ToggleNotifiesOnlyOnARealChange) {
    auto* go = ImageElement("Music", nullptr, {0, 0}, {100, 100})->gameObject();
    auto* toggle = go->AddComponent<Toggle>();
    Image* check = ImageElement("Check", go->transform(), {0, 0}, {10, 10});
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    auto* probe = GameObject::Create("Receiver")->AddComponent<UiProbe>();
    // This mode passes the value carried by the event and not a stored argument, so switching off
    // arrives as int 0.
    toggle->onValueChanged.calls.push_back(Call(probe, "TakeInt", PersistentListenerMode::EventDefined));

    toggle->SetIsOn(true);  // already on
    EXPECT_TRUE(seen.empty());
    toggle->SetIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    // The tick is hidden through its alpha; its object is not switched off.
    EXPECT_EQ(check->canvasAlpha, 0.f);
    // Puts the toggle back on silently, so the tap below turns it off again and the second
    // recorded value is false too.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_EQ(driver->Tap("Canvas/Music"), TapResult::Tapped);
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"int 0", "int 0"}));
}

TEST_F(UiTest, SliderClampsRoundsAndFollowsThePointer) {
    RectTransform* rt = Element("Zoom", nullptr, {0, 0}, {200, 20});
    rt->gameObject()->AddComponent<Image>();
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Element("Fill", rt, {0, 0}, {0, 0});
    // The fill shows the value through its right anchor, as a fraction of the range.
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The value is clamped before it is compared with the current one: 2 becomes 1 and notifies,
    // the following 1 changes nothing, and -1 becomes 0 and notifies.
    slider->SetValue(2);
    slider->SetValue(1);  // clamped to 1 already: no change
    slider->SetValue(-1);
    EXPECT_EQ(seen, (std::vector<float>{1, 0}));
    slider->SetValue(0.5f);
    EXPECT_EQ(fill->anchorMax().x, 0.5f);
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    // Whole numbers round to the nearest, so 6.6 gives 7 within the range of 0 to 10.
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7);
    // Drops what the calls above recorded, so the first entry read below comes from the drag.
    seen.clear();
    slider->wholeNumbers = false;
    slider->maxValue = 1;
    driver->DragScreen({350, 300}, {450, 300}, 2);  // a quarter of the way, then three quarters
    ASSERT_FALSE(seen.empty());
    // The slider spans x 300 to 500, so 350 is (350 - 300) / 200 = 0.25. The first move already
    // reaches the middle, so this value can only come from the press itself.
    EXPECT_NEAR(seen.front(), 0.25f, 1e-4f);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

TEST_F(UiTest, EventTriggerCallsBoundMessagesPerEventKind) {
    auto* go = ImageElement("Credits", nullptr, {0, 0}, {300, 300})->gameObject();
    auto* trigger = go->AddComponent<EventTrigger>();
    auto* probe = GameObject::Create("Receiver")->AddComponent<UiProbe>();
    EventTrigger::Entry begin;
    begin.eventID = EventTriggerType::BeginDrag;
    begin.callback.calls.push_back(Call(probe, "Clicked", PersistentListenerMode::Void));
    EventTrigger::Entry end;
    end.eventID = EventTriggerType::EndDrag;
    auto c = Call(probe, "TakeString", PersistentListenerMode::String);
    c.stringArgument = "end";
    end.callback.calls.push_back(c);
    // Stores copies of the entries, so their callbacks have to be complete by now.
    trigger->triggers = {begin, end};
    // Two steps of 25 px are enough to start a drag. The press and release also reach the object
    // but have no entry, so they call nothing.
    driver->DragScreen(kCentre, kCentre + glm::vec2(50, 0), 2);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Clicked", "string end"}));
}

TEST_F(UiTest, DriverReadsImagesAndActiveStatesAndFindsInactiveObjects) {
    Image* img = ImageElement("Filler", nullptr, {0, 0}, {10, 10});
    img->sprite = {"xp_bar"};
    img->SetFillAmount(0.4f);
    EXPECT_EQ(driver->SpriteOf("Canvas/Filler"), "xp_bar");
    EXPECT_FLOAT_EQ(driver->FillAmountOf("Canvas/Filler"), 0.4f);
    EXPECT_TRUE(driver->IsActive("Canvas/Filler"));
    img->gameObject()->SetActive(false);
    EXPECT_FALSE(driver->IsActive("Canvas/Filler"));
    // The search includes inactive objects, which lets a tap tell an object that is switched off
    // from one that does not exist.
    EXPECT_NE(dttest::UiDriver::Find("Canvas/Filler"), nullptr);
    EXPECT_EQ(driver->Tap("Canvas/Missing"), TapResult::NotFound);
    EXPECT_EQ(driver->Tap("Canvas/Filler"), TapResult::Inactive);
}

namespace {
// Binds content ids to objects the test made, as the content loader's second pass does.
struct FakeContext : ReadContext {
    // Maps content ids to objects and is read when the deferred binds run, so it can be filled
    // after the requests were made.
    std::map<int64_t, Object*> ids;
    std::vector<std::function<void()>> later;
    // Keeps the request instead of answering it. The stored function holds a pointer to this
    // context, so the context must live until the binds have run; an id that is not in the map
    // binds null.
    void DeferRef(int64_t id, bool, std::function<bool(Object*)> bind) override {
        later.push_back([this, id, bind] { bind(ids.count(id) ? ids[id] : nullptr); });
    }
};
}  // namespace

TEST_F(UiButtonTest, OnClickReadsFromContent) {
    // The type is looked up by name on the next line and used at once, so it has to be registered
    // first.
    RegisterUiComponents();
    const FieldInfo* f = ComponentRegistry::Find("Button")->FindField("onClick");
    ASSERT_NE(f, nullptr);
    auto j = nlohmann::json::parse(R"({"calls": [
        {"target": 7, "method": "TakeInt", "mode": "Int", "intArgument": 3},
        {"target": 7, "method": "TakeObject", "mode": "Object", "objectArgument": 8}]})");
    FakeContext ctx;
    // Id 7 is a component and id 8 an object, and a reference can lead to either.
    ctx.ids = {{7, probe}, {8, button->gameObject()}};
    std::string err;
    ASSERT_TRUE(f->ops->read(j, f->address(static_cast<Component*>(button)), ctx, err)) << err;
    // Until these run, the calls just read have no targets, so they must come before the press.
    for (auto& bind : ctx.later) bind();
    button->Press();
    // Reading replaces the whole list: the Clicked call added in SetUp is no longer made.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"int 3", "object Play"}));
}

TEST_F(UiTest, ContentSceneWithAButtonIsTappedThroughTheDriver) {
    // The scene text names the probe type, which is not one of the engine's own, so it must be
    // registered before loading.
    ComponentRegistry::Register<UiProbe>();
    dttest::Driver d(world);
    const char* scene = R"({"objects": [
        {"id": 1, "name": "MenuCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2}],
         "children": [
            {"id": 2, "name": "Play", "components": [
                {"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [200, 80]},
                {"type": "Image", "sprite": "btn_play", "fillAmount": 3.0},
                {"type": "Button", "onClick": {"calls": [
                    {"target": 11, "method": "TakeInt", "mode": "Int", "intArgument": 3},
                    {"target": 11, "method": "TakeObject", "mode": "Object", "objectArgument": 2}]}}],
             "children": [
                {"id": 4, "name": "Label", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "<color=#DD0C0DFF>PLAY</color>", "raycastTarget": false}]}]}]},
        {"id": 10, "name": "Receiver", "components": [{"type": "UiProbe", "id": 11}]}]})";
    // The text has no event system. Loading it beside the current scene keeps the fixture's one,
    // without which a tap would be refused.
    ASSERT_NE(d.LoadSceneText(scene, "Menu", LoadSceneMode::Additive), nullptr);
    d.Step();
    // The label stretches over its parent, so both share a centre 100 px right of the middle of
    // the screen. It also covers the button, and the tap gets through because the label is not a
    // raycast target.
    EXPECT_EQ(dttest::UiDriver::ScreenCenter(d.Find("MenuCanvas/Play/Label")), glm::vec2(500, 300));
    EXPECT_EQ(d.Tap("MenuCanvas/Play"), TapResult::Tapped);
    // The button refers to component id 11, which stands later in the text, so references have to
    // be bound after all objects are made.
    EXPECT_EQ(d.Get<UiProbe>("Receiver")->calls, (std::vector<std::string>{"int 3", "object Play"}));
    // The text is read as shown on screen, without its colour tags.
    EXPECT_EQ(d.ui().TextOf("MenuCanvas/Play/Label"), "PLAY");
    EXPECT_EQ(d.ui().SpriteOf("MenuCanvas/Play"), "btn_play");
    EXPECT_EQ(d.ui().FillAmountOf("MenuCanvas/Play"), 1.f);  // clamped
}

TEST_F(UiButtonTest, AClickThatDisablesTheEventSystemEndsCleanly) {
    // Screens turn the event system off from their buttons while they animate.
    int clicks = 0;
    button->onClick.AddListener([&] {
        ++clicks;
        eventSystem->SetEnabled(false);
    });
    // Spans x 550 to 650, clear of the panel, so the second finger and the tap at the centre hit
    // different controls.
    auto* pad =
        ImageElement("Pad", nullptr, {200, 0}, {100, 100})->gameObject()->AddComponent<PointerProbe>();
    pad->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { eventSystem->SetEnabled(false); });
    Input::TouchDown(3, {600, 300});  // a second finger on another control
    driver->Step();
    // The click handler switches the event system off while the other finger is still down. That
    // finger's press has to be ended there and then, with an up and no click.
    TapAt(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "up"}));  // let go, no click
    // This release and the tap after it come while the system is off and must not be saved up:
    // after it is switched on, the next tap adds exactly one click.
    Input::TouchUp(3, {600, 300});
    TapAt(kCentre);
    EXPECT_EQ(clicks, 1);
    eventSystem->SetEnabled(true);
    TapAt(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiButtonTest, HandlersSeeTheirOwnPointerOverUi) {
    bool over = false;
    // Asks from inside the click, while the release is being handled. The pointer still counts as
    // over the UI there, although after the step it no longer does.
    button->onClick.AddListener([&] { over = eventSystem->IsPointerOverGameObject(0); });
    TapAt(kCentre);
    EXPECT_TRUE(over);
}

TEST_F(UiTest, AButtonScrolledHalfOutOfItsViewportIsHitOnlyInItsVisibleHalf) {
    RectTransform* view = Element("View", nullptr, {0, 0}, {200, 200});
    // No viewport is set at first, so the view's own rectangle does the cutting.
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Element("Content", view, {0, 0}, {600, 200});
    scroll->content = content;
    // The card spans 50..150 px right of the view's centre; the view ends at 100.
    auto* card = ImageElement("Card", content, {100, 0}, {100, 100})->gameObject();
    card->AddComponent<Button>();
    struct Case {
        glm::vec2 at;
        // An offset of 75 lies in both the card and the view, while 125 lies in the card but
        // beyond the view's edge at 100.
        bool hit;
    } cases[] = {{kCentre + glm::vec2(75, 0), true}, {kCentre + glm::vec2(125, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        EXPECT_EQ(UiRaycaster::Raycast(c.at).gameObject == card, c.hit);
    }
    // A named viewport cuts what lies below it: here its left half only.
    RectTransform* port = Element("Port", view, {-50, 0}, {100, 200});
    content->SetParent(port, false);
    // The content's position now counts from the port's centre, so 50 brings it back to the view's
    // centre and the card again spans 50 to 150. The miss below is thus due to the cut and not to
    // a card that moved.
    content->SetAnchoredPosition({50, 0});
    scroll->viewport = port;
    EXPECT_EQ(UiRaycaster::Raycast(kCentre + glm::vec2(75, 0)).gameObject, nullptr);  // cut by the port
}
