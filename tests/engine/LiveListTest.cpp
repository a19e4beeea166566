// LiveList: join order kept, removal in any order, holes closed on reading, slots follow moves.
#include "platform/engine/LiveList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "tests/support/TestEnv.h"

using engine::LiveList;
using engine::LiveSlot;

namespace {

struct Item {
    int id;
    LiveSlot slot;
};

class LiveList_ : public dttest::DtTest {};

TEST_F(LiveList_, RemovalsInAnyOrderKeepTheJoinOrderOfTheRest) {
    std::vector<Item> items(6);
    LiveList<Item> list;
    for (int i = 0; i < 6; ++i) {
        items[i].id = i;
        list.Add(&items[i], items[i].slot);
    }
    list.Add(&items[2], items[2].slot);  // already listed: nothing changes
    list.Remove(items[5].slot);          // the newest
    list.Remove(items[0].slot);          // the oldest
    list.Remove(items[3].slot);
    list.Remove(items[3].slot);  // twice: nothing more
    EXPECT_EQ(list.size(), 3u);
    std::vector<int> ids;
    for (Item* it : list.Items()) ids.push_back(it->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
    // Slots follow the closed holes, so later removals still find their place.
    list.Remove(items[4].slot);
    list.Add(&items[0], items[0].slot);
    ids.clear();
    for (Item* it : list.Items()) ids.push_back(it->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 0}));
    for (Item& it : items) list.Remove(it.slot);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.Items().empty());
}

TEST_F(LiveList_, ARemovalDuringALoopLeavesANullInItsPlace) {
    std::vector<Item> items(3);
    LiveList<Item> list;
    for (auto& it : items) list.Add(&it, it.slot);
    int seen = 0, nulls = 0;
    for (Item* it : list.Items()) {
        if (!it) {
            ++nulls;
            continue;
        }
        ++seen;
        if (it == &items[0]) list.Remove(items[2].slot);
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(list.Items().size(), 2u);
}

// A list nobody reads (a headless run draws nothing) still closes its holes as items join.
TEST_F(LiveList_, HolesCloseAsItemsJoinWhenNobodyReads) {
    std::vector<Item> items(300);
    LiveList<Item> list;
    for (int i = 0; i < 300; ++i) {
        items[i].id = i;
        list.Add(&items[i], items[i].slot);
    }
    for (int i = 0; i < 250; ++i) list.Remove(items[i].slot);
    Item late{999, {}};
    list.Add(&late, late.slot);
    EXPECT_EQ(list.size(), 51u);
    EXPECT_EQ(items[250].slot.index, 0);  // the holes closed before the new one joined
    list.Remove(items[299].slot);
    std::vector<int> ids;
    for (Item* it : list.Items()) ids.push_back(it->id);
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids.front(), 250);
    EXPECT_EQ(ids[48], 298);
    EXPECT_EQ(ids.back(), 999);
}

TEST_F(LiveList_, CopiedSlotsStartOutsideAnyList) {
    Item a{1, {}};
    LiveList<Item> list;
    list.Add(&a, a.slot);
    Item b = a;
    EXPECT_FALSE(b.slot.listed());
    b.slot = a.slot;
    EXPECT_FALSE(b.slot.listed());
}

// Renderers destroyed out of creation order leave the others listed in creation order.
TEST_F(LiveList_, RenderersLeaveTheListOfAllWhenDestroyed) {
    engine::World world;
    std::vector<engine::MeshRenderer*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(
            engine::GameObject::Create("R" + std::to_string(i))->AddComponent<engine::MeshRenderer>());
    engine::Destroy(made[3]->gameObject());
    engine::Destroy(made[0]->gameObject());
    world.Step(1.0f / 35);
    std::vector<std::string> names;
    for (engine::Renderer* r : engine::Renderer::All()) names.push_back(r->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R2", "R4"}));
}

}  // namespace
