/*
 * Checks the weapon wheel, the flight of thrown objects and the tap area for celebrations. In the
 * wheel tests, pickups and clicks lead to a static event, which both the hero and the fixture's
 * list of choices follow, so a test can compare what was selected with what the slots show. The
 * flight tests throw at an NPC and step frames until it is hit or gone. The tap area tests look at
 * static instances and at the placing of a world point on a canvas.
 */
#include "gameplay/UmbrellaMenu.h"

#include <gtest/gtest.h>

#include "gameplay/InGameHudManager.h"
#include "gameplay/Throwable.h"
#include "gameplay/ThrowableTravel.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/gameplay/ViewFixture.h"

using dt::ThrowableType;
using dt::UmbrellaMenu;
using dt::WeaponType;

namespace {

// Records the choices made on the wheel and builds a hero and a wheel on request. MakeWheel must
// come before the slot helpers, which use the wheel directly.
class UmbrellaMenu_ : public gameplaytest::ViewTest {
protected:
    struct Choice {
        WeaponType type;
        int kind;
        // Lets whole choices, and vectors of them, be compared in one expectation.
        bool operator==(const Choice&) const = default;
    };
    UmbrellaMenu_() {
        // The event is static and outlives the fixture, while the handler writes into it. The
        // destructor therefore removes it under the same key.
        UmbrellaMenu::OnUmbrellaButtonClickedEvent.Add(this, [this](WeaponType w, int k) {
            choices.push_back({w, k});
        });
    }
    ~UmbrellaMenu_() override { UmbrellaMenu::OnUmbrellaButtonClickedEvent.Remove(this); }

    // The wheel with three slots ("Icon", "Text_Count" > text) and the hero it serves.
    void MakeWheel() {
        hero = engine::GameObject::Create("Hero")->AddComponent<dt::HeroScript>();
        auto* go = engine::GameObject::Create("Umbrella");
        // Stays inactive until the slot parent and the icons are assigned, because the wheel needs
        // them when it wakes up.
        go->SetActive(false);
        wheel = go->AddComponent<UmbrellaMenu>();
        auto* slots = engine::GameObject::Create("Collectables", go->transform());
        for (int i = 0; i < 3; ++i) {
            auto* slot = engine::GameObject::Create("Slot" + std::to_string(i), slots->transform());
            slot->AddComponent<engine::ui::Image>();
            engine::GameObject::Create("Icon", slot->transform())->AddComponent<engine::ui::Image>();
            auto* count = engine::GameObject::Create("Text_Count", slot->transform());
            engine::GameObject::Create("Text", count->transform())->AddComponent<engine::ui::Text>();
        }
        wheel->_Collectableparent = slots;
        // Two kinds for three slots, so one slot is left over and has to stay hidden.
        wheel->_ThrowableIconContainerList = {{{"icon_bottle"}, ThrowableType::Bottle},
                                              {{"icon_brick"}, ThrowableType::Brick}};
        go->SetActive(true);
        driver.Step();
    }
    // A throwable object of a kind, picked up through its weapon record.
    void PickUp(ThrowableType kind) {
        auto* go = engine::GameObject::Create("Throwable");
        auto* t = go->AddComponent<dt::Throwable>();
        // The kind has to be set before OnSelect, which does the picking up.
        t->_Type = kind;
        t->OnSelect();
    }
    std::string SlotText(int i) {
        // The text sits on a child of the count object, so it is searched below it, inactive
        // objects included.
        return wheel->Slots()[size_t(i)]
            .TextComponent()
            ->GetComponentInChildren<engine::ui::Text>(true)
            ->text;
    }
    int ActiveSlots() {
        int n = 0;
        for (auto& s : wheel->Slots()) n += s.MainButtonobject()->activeSelf();
        return n;
    }
    dt::HeroScript* hero = nullptr;
    UmbrellaMenu* wheel = nullptr;
    std::vector<Choice> choices;
};

TEST_F(UmbrellaMenu_, PickThrowRemoveAndAutoSelect) {
    MakeWheel();
    ASSERT_EQ(wheel->Slots().size(), 3u);
    // Drops anything chosen during setup, so the list starts with the first pickup.
    choices.clear();
    PickUp(ThrowableType::Bottle);  // a new kind appends a slot and is selected
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Throwable, int(ThrowableType::Bottle)}));
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Throwable);
    PickUp(ThrowableType::Brick);
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Throwable, int(ThrowableType::Brick)}));
    PickUp(ThrowableType::Bottle);  // more of a kind that is not selected selects it
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Throwable, int(ThrowableType::Bottle)}));
    EXPECT_EQ(ActiveSlots(), 2);
    // The second bottle raised the count of the existing slot instead of taking a new one: two
    // bottles, one brick, two active slots.
    EXPECT_EQ(SlotText(0), "2");
    EXPECT_EQ(SlotText(1), "1");
    EXPECT_EQ(wheel->Slots()[0].IconImage()->sprite.name, "icon_bottle");
    EXPECT_EQ(wheel->Slots()[0].IconImage()->color32(), wheel->mSelectedWeaponColor);
    EXPECT_EQ(wheel->Slots()[1].IconImage()->color32(), wheel->mNonSelectedWeaponColor);

    // Throwing the last bottle removes its slot, moves the brick up and selects melee.
    auto& bottles = *hero->ThrowableWeaponDict().at(ThrowableType::Bottle);
    // Two bottles were picked up, so the first call leaves one and the second empties the kind.
    // That triggers the removal of the slot and the switch to melee.
    bottles.Minus();
    bottles.Minus();
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Melee, dt::kNoWeaponSubType}));
    ASSERT_EQ(wheel->Entries().size(), 1u);
    EXPECT_EQ(wheel->Entries()[0].SubTypeObject(), int(ThrowableType::Brick));
    EXPECT_EQ(ActiveSlots(), 1);
    EXPECT_EQ(wheel->Slots()[0].IconImage()->sprite.name, "icon_brick");

    // The slot of the selected kind selects melee; slots out of range only refresh.
    size_t before = choices.size();
    // Slot buttons count from 1, so this is the first slot, where the brick now sits. The first
    // click selects it; the second finds it selected and goes back to melee.
    wheel->OnUmbCollectableSlotButtonClicked(1);
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Throwable, int(ThrowableType::Brick)}));
    wheel->OnUmbCollectableSlotButtonClicked(1);
    EXPECT_EQ(choices.back(), (Choice{WeaponType::Melee, dt::kNoWeaponSubType}));
    // One entry is left, so 2 is out of range just like 0, -1 and 9. The number of choices stays
    // at the two clicks above.
    for (int bad : {0, -1, 2, 9}) wheel->OnUmbCollectableSlotButtonClicked(bad);
    EXPECT_EQ(choices.size(), before + 2);
}

TEST_F(UmbrellaMenu_, TheMeleeButtonActsOnlyWhenMeleeIsNotSelected) {
    MakeWheel();
    // Tells the hero directly to take the gun, so that melee is not the current weapon when the
    // button is pressed.
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    choices.clear();
    wheel->OnUmbrMeleeButtonClicked();
    // Melee is selected by now, so this second press adds no choice.
    wheel->OnUmbrMeleeButtonClicked();
    EXPECT_EQ(choices, (std::vector<Choice>{{WeaponType::Melee, dt::kNoWeaponSubType}}));
}

TEST_F(UmbrellaMenu_, TheWheelShowsAndHidesByItsScale) {
    MakeWheel();
    wheel->ShowUmBrella(false);
    EXPECT_TRUE(wheel->IsUmbrellaShow());
    EXPECT_EQ(wheel->transform()->localScale(), glm::vec3(1));
    // The flag asks for a tween. The wheel counts as hidden at once, while its scale needs the
    // frames below to reach zero; without the tween, as in the show call, the scale is set
    // immediately.
    wheel->HideUmBrella(true);
    EXPECT_FALSE(wheel->IsUmbrellaShow());
    driver.SetTimeScale(0);  // the tween runs on real time
    driver.Step(30);
    EXPECT_NEAR(wheel->transform()->localScale().x, 0, 1e-4f);
}

class ThrowableTravel_ : public gameplaytest::ViewTest {};

// Follows a bottle from the throw to the hit and on through the bounce. The target is slowed and
// stopped for the flight and gets its animation speed back on the hit.
TEST_F(ThrowableTravel_, AFlightEndsExactlyOnceOnItsTargetAndBouncesAway) {
    gameplaytest::ViewNpc* npc = MakeViewNpc("Target", {0, 0, 6});
    auto* go = engine::GameObject::Create("Bottle");
    go->transform()->SetPosition({0, 1.4f, 0});
    auto* travel = go->AddComponent<dt::ThrowableTravel>();
    driver.Step();
    travel->Throw(npc->transform(), ThrowableType::Bottle, false);
    EXPECT_FLOAT_EQ(npc->animatorSpeed, 0.1f);
    EXPECT_EQ(npc->agentSpeed, 0);
    int frames = 0;
    while (npc->throwableReached == 0 && frames < 1000) {
        // Shifts the target by up to 0.006 units from frame to frame, so the hit has to be found
        // even though the target does not stand still.
        npc->transform()->SetPosition({0.001f * float(frames % 7), 0, 6});  // a fidgeting target
        driver.Step();
        ++frames;
    }
    EXPECT_EQ(npc->throwableReached, 1);
    EXPECT_TRUE(travel->IsBouncing());
    EXPECT_EQ(npc->coins, 1);
    EXPECT_EQ(npc->animatorSpeed, 1);
    // Measured in the frame of the hit: the object must be within about one unit of the target in
    // x and z.
    glm::vec3 off = travel->FlightPoint() - npc->transform()->position();
    EXPECT_LE(std::abs(off.x), 1.01f);
    EXPECT_LE(std::abs(off.z), 1.01f);
    EXPECT_TRUE(driver.StepUntil([&] { return !go->activeSelf(); }, 1000));
    // The bounce must not report a second hit before the object switches itself off.
    EXPECT_EQ(npc->throwableReached, 1);
}

TEST_F(ThrowableTravel_, ATargetGoneMidFlightEndsTheFlight) {
    gameplaytest::ViewNpc* npc = MakeViewNpc("Target", {0, 0, 6});
    auto* go = engine::GameObject::Create("Brick");
    auto* travel = go->AddComponent<dt::ThrowableTravel>();
    driver.Step();
    travel->Throw(npc->transform(), ThrowableType::Brick, false);
    driver.Step(10);
    // Destruction is deferred, so frames have to pass before the target is really gone. The flight
    // must then end without touching it.
    engine::Destroy(npc->gameObject());
    driver.Step(2);
    EXPECT_FALSE(travel->IsFlying());
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace

namespace {

class UserTapAreaForCelebrationHandler_ : public gameplaytest::ViewTest {};

TEST_F(UserTapAreaForCelebrationHandler_, StaticInstancesReadNoneOnceTheirObjectsAreGone) {
    auto* tap = engine::GameObject::Create("TapArea")->AddComponent<dt::UserTapAreaForCelebrationHandler>();
    auto* fed = engine::GameObject::Create("Fed")->AddComponent<dt::IngameScreenFed>();
    EXPECT_EQ(dt::UserTapAreaForCelebrationHandler::Instance(), tap);
    EXPECT_EQ(dt::IngameScreenFed::Instance(), fed);
    engine::Destroy(tap->gameObject());
    engine::Destroy(fed->gameObject());
    // The objects disappear with this frame. After it both accessors must give null and not a
    // pointer to a destroyed component.
    driver.Step();
    EXPECT_EQ(dt::UserTapAreaForCelebrationHandler::Instance(), nullptr);
    EXPECT_EQ(dt::IngameScreenFed::Instance(), nullptr);
}

TEST_F(UserTapAreaForCelebrationHandler_, ATapTellsTheHeroAndHidesTheArea) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({200, 100});
    auto* go = engine::GameObject::Create("TapArea", canvas->transform());
    go->AddComponent<engine::ui::RectTransform>();
    auto* tap = go->AddComponent<dt::UserTapAreaForCelebrationHandler>();
    auto* camGo = engine::GameObject::Create("Cam");
    auto* camera = camGo->AddComponent<engine::Camera>();
    driver.Step();
    // The camera stands at the origin and looks along z, so the point ten units ahead falls on the
    // canvas centre. Positions are measured from that centre, which makes it (0, 0) and not (100,
    // 50) on the 200 by 100 canvas.
    tap->SetPos({0, 0, 10}, camera, nullptr);  // straight ahead: the canvas centre
    EXPECT_NEAR(tap->WorldObjectScreenPosition().x, 0, 1e-3f);
    EXPECT_NEAR(tap->WorldObjectScreenPosition().y, 0, 1e-3f);
    tap->NotifyHandler();
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
