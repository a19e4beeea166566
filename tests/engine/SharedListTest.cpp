// SharedList: copies share their items until one writes; a writer never changes another copy, a
// list that handed out a mutable reference is not shared again, and as a component field
// Instantiate shares plain items and remaps items with references.
#include "platform/engine/SharedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Holds no object references, so a copied component can share a list of these as it stands.
struct Step {
    std::string name;
    int cost = 0;
    static void Reflect(RecordBuilder<Step>& r) { r.Field("name", &Step::name).Field("cost", &Step::cost); }
};

// Both fields use the same container and differ in what an item holds: steps can be shared by
// copies, while marks refer to objects and must be pointed at the copied ones. One component so
// covers both paths of Instantiate.
class StepTable : public Component {
    ENGINE_COMPONENT(StepTable, Component)
    static void Reflect(TypeBuilder<StepTable>& t) {
        t.Field("steps", &StepTable::steps).Field("marks", &StepTable::marks);
    }
    SharedList<Step> steps;
    SharedList<Ref<GameObject>> marks;
};

TEST(SharedList, CopiesShareUntilOneWrites) {
    SharedList<int> a(std::vector<int>{1, 2, 3});
    SharedList<int> b = a;
    SharedList<int> c;
    c = a;
    EXPECT_TRUE(b.SharesItemsWith(a));
    EXPECT_TRUE(c.SharesItemsWith(a));
    // Indexing a list that is not const counts as a write, so b takes its own items before the
    // reference is handed out. Without that, a and c would read 20 as well.
    b[1] = 20;
    EXPECT_FALSE(b.SharesItemsWith(a));
    EXPECT_EQ(a.get(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.get(), (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(c.get(), (std::vector<int>{1, 2, 3}));
    // a still shares with c at this point, so edit() has to part them first; c stays at three
    // items while a grows to four.
    a.edit().push_back(4);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(c.size(), 3u);
    // The const reference selects the reading forms of begin, end and the index operator. Indexing
    // c itself would go through the writing form, as b[1] did, and end the sharing checked below.
    const SharedList<int>& readOnly = c;
    int sum = 0;
    for (int v : readOnly) sum += v;
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(readOnly[2], 3);
    EXPECT_TRUE(c.SharesItemsWith(SharedList<int>(c)));  // reads never copy
}

TEST(SharedList, AListThatHandedOutAReferenceIsNotSharedAgain) {
    SharedList<int> a(std::vector<int>{1, 2});
    // No other list holds these items yet, so the reference points straight into a. A later copy
    // must take its own items, or writing through this reference would change the copy too.
    int& first = a[0];
    SharedList<int> b = a;
    EXPECT_FALSE(b.SharesItemsWith(a));
    first = 10;  // the reference still writes to a only
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(b.get(), (std::vector<int>{1, 2}));
    SharedList<int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    empty.edit().push_back(5);
    EXPECT_EQ(empty.get(), std::vector<int>{5});
}

class SharedList_ : public dttest::DtTest {};

TEST_F(SharedList_, CopiesOfAnObjectShareTheTableAndWriteTheirOwn) {
    GameObject* root = GameObject::Create("Root");
    auto* table = root->AddComponent<StepTable>();
    table->steps = std::vector<Step>{{"first", 100}, {"second", 300}};
    GameObject* one = Instantiate(root);
    GameObject* two = Instantiate(root);
    auto* t1 = one->GetComponent<StepTable>();
    auto* t2 = two->GetComponent<StepTable>();
    EXPECT_TRUE(t1->steps.SharesItemsWith(table->steps));
    EXPECT_TRUE(t2->steps.SharesItemsWith(table->steps));

    // The first write to a shared table gives t1 its own steps; the other two holders keep the
    // cost of 300.
    t1->steps[1].cost = 999;
    EXPECT_EQ(t1->steps.get()[1].cost, 999);
    EXPECT_EQ(table->steps.get()[1].cost, 300);
    EXPECT_EQ(t2->steps.get()[1].cost, 300);
    // A copy of a copy that wrote takes its own items, with the written value.
    GameObject* three = Instantiate(one);
    auto* t3 = three->GetComponent<StepTable>();
    EXPECT_FALSE(t3->steps.SharesItemsWith(t1->steps));
    EXPECT_EQ(t3->steps.get()[1].cost, 999);
    // The original written after its copies leaves them as they were.
    table->steps.edit()[0].name = "renamed";
    EXPECT_EQ(t2->steps.get()[0].name, "first");
    DestroyImmediate(one);
    DestroyImmediate(root);
    EXPECT_EQ(t2->steps.get()[0].name, "first");  // still held by the copy
}

TEST_F(SharedList_, ItemsWithReferencesAreCopiedAndRemapped) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* outside = GameObject::Create("Outside");
    auto* table = root->AddComponent<StepTable>();
    // The child lies inside the tree being copied and the other object outside it. The copy must
    // therefore refer to its own child in the first mark and to the same outside object in the
    // second.
    table->marks = std::vector<Ref<GameObject>>{child, outside};
    GameObject* copy = Instantiate(root);
    auto* tc = copy->GetComponent<StepTable>();
    ASSERT_EQ(tc->marks.size(), 2u);
    EXPECT_FALSE(tc->marks.SharesItemsWith(table->marks));
    EXPECT_EQ(tc->marks.get()[0].Get(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(tc->marks.get()[1].Get(), outside);
    EXPECT_EQ(table->marks.get()[0].Get(), child);
}

TEST_F(SharedList_, ContentReadsItAsAList) {
    // The text below names the component type by string, so the type has to be registered before
    // the template is loaded.
    ComponentRegistry::Register<StepTable>();
    GameObject* proto = Templates::Load("PfSteps", R"({"objects": [{"id": 1, "name": "S", "components": [
        {"type": "StepTable", "fields": {"steps": [{"name": "a", "cost": 5}, {"name": "b", "cost": 7}],
                                         "marks": [1]}}]}]})",
                                        "PfSteps");
    ASSERT_NE(proto, nullptr);
    auto* table = proto->GetComponent<StepTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->steps.size(), 2u);
    EXPECT_EQ(table->steps.get()[1].name, "b");
    EXPECT_EQ(table->steps.get()[1].cost, 7);
    ASSERT_EQ(table->marks.size(), 1u);
    // Id 1 is the object that carries the table, so the mark leads back to the template itself,
    // and after Instantiate to the new copy.
    EXPECT_EQ(table->marks.get()[0].Get(), proto);
    GameObject* copy = Instantiate(TemplateRef{"PfSteps"});
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetComponent<StepTable>()->steps.SharesItemsWith(table->steps));
    EXPECT_EQ(copy->GetComponent<StepTable>()->marks.get()[0].Get(), copy);
}

}  // namespace
