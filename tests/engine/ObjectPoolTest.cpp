// ObjectPool: objects live in recycled blocks; a block reused after a destroy holds a fresh object,
// and handles to the destroyed one stay null however often its block and slot are reused. A copy's
// blocks lie in creation order in runs, which come back once every block of them is freed.
#include "platform/engine/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;
using probes::Trace;
using Strings = std::vector<std::string>;

namespace {

class ObjectPool : public dttest::DtTest {
protected:
    ObjectPool() { probes::Reset(); }
    ~ObjectPool() override { probes::Reset(); }
};

TEST_F(ObjectPool, AReusedBlockHoldsAFreshObjectAndOldHandlesStayNull) {
    if (!pool::Enabled()) GTEST_SKIP() << "sanitizer build: objects use the global heap";
    GameObject* old = GameObject::Create("Old");
    auto* p = old->AddComponent<Probe>();
    p->_label = "old";
    p->_count = 5;
    p->unregistered = 9;
    const std::set<const void*> oldBlocks{old, old->transform(), p};
    const Ref<Probe> oldProbe(p);
    const Ref<GameObject> oldObject(old);
    const uint64_t oldId = p->GetInstanceID();
    const size_t freeBefore = pool::FreeBlocks(sizeof(Probe));
    Destroy(old);
    world.Step(0.02f);
    EXPECT_FALSE(oldProbe);
    EXPECT_FALSE(oldObject);
    EXPECT_GT(pool::FreeBlocks(sizeof(Probe)), freeBefore);

    Trace().clear();
    GameObject* fresh = GameObject::Create("Fresh");
    auto* q = fresh->AddComponent<Probe>();
    // The newest freed blocks come back first: the new parts sit where the old ones were...
    EXPECT_TRUE(oldBlocks.count(q));
    EXPECT_TRUE(oldBlocks.count(fresh));
    // ...and start as new: defaults, creation hooks, a new identity.
    EXPECT_EQ(q->_label, "probe");
    EXPECT_EQ(q->_count, 0);
    EXPECT_EQ(q->unregistered, 0);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable"}));
    EXPECT_NE(q->GetInstanceID(), oldId);
    EXPECT_FALSE(oldProbe);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldProbe.SameTarget(Ref<Probe>(q)));
    EXPECT_EQ(Ref<Probe>(q).Get(), q);
}

TEST_F(ObjectPool, HandlesOfDestroyedObjectsStayNullThroughManyReuses) {
    std::vector<Ref<GameObject>> gone;
    for (int round = 0; round < 50; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 20; ++i) made.push_back(GameObject::Create("G"));
        for (GameObject* g : made) {
            gone.emplace_back(g);
            Destroy(g);
        }
        world.Step(0.02f);
        for (const auto& r : gone) ASSERT_FALSE(r) << "round " << round;
    }
    // A handle to a live object still finds it among the reused slots.
    GameObject* live = GameObject::Create("Live");
    const Ref<GameObject> handle(live);
    EXPECT_EQ(handle.Get(), live);
    for (const auto& r : gone) EXPECT_FALSE(r.SameTarget(handle));
}

TEST_F(ObjectPool, BlocksComeBackNewestFirstAndLargeRequestsUseTheHeap) {
    if (!pool::Enabled()) GTEST_SKIP() << "sanitizer build: blocks use the global heap";
    void* a = pool::Allocate(40);
    void* b = pool::Allocate(40);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    pool::Free(a, 40);
    pool::Free(b, 40);
    EXPECT_EQ(pool::Allocate(48), b);  // the same 16-byte size class
    EXPECT_EQ(pool::Allocate(33), a);
    pool::Free(a, 33);
    pool::Free(b, 48);

    const size_t big = pool::kMaxPooledBytes + 1;
    void* c = pool::Allocate(big);
    ASSERT_NE(c, nullptr);
    pool::Free(c, big);
    EXPECT_EQ(pool::FreeBlocks(big), 0u);
}

TEST_F(ObjectPool, ListsOfPartsAndChildrenGrowAndShrinkInPooledBlocks) {
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 40; ++i) {
        GameObject::Create("C" + std::to_string(i), root->transform())->AddComponent<Probe>();
        root->AddComponent<Probe>()->_label = "p" + std::to_string(i);
    }
    ASSERT_EQ(root->transform()->childCount(), 40);
    ASSERT_EQ(root->components().size(), 41u);
    for (int i = 0; i < 40; i += 2) DestroyImmediate(root->transform()->GetChild(i / 2)->gameObject());
    EXPECT_EQ(root->transform()->childCount(), 20);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name, "C1");
    EXPECT_EQ(static_cast<Probe*>(root->components()[40].get())->_label, "p39");
}

// A root with three children, each with a part and a grandchild.
GameObject* MakeTree() {
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 3; ++i) {
        GameObject* child = GameObject::Create("Child" + std::to_string(i), root->transform());
        child->AddComponent<Probe>()->_label = "c" + std::to_string(i);
        GameObject::Create("Grandchild", child->transform());
    }
    return root;
}

// The copy's objects and parts in creation order: each object, its transform and parts, then its
// children.
void CreationOrder(GameObject* g, std::vector<const void*>& out) {
    out.push_back(g);
    for (auto& c : g->components()) out.push_back(c.get());
    for (auto& ch : g->childObjects()) CreationOrder(ch.get(), out);
}

uintptr_t RunOf(const void* p) {
    return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(pool::detail::kRunBytes - 1);
}

TEST_F(ObjectPool, ACopyLiesInCreationOrderInOneStretchOfMemory) {
    if (!pool::Enabled()) GTEST_SKIP() << "sanitizer build: objects use the global heap";
    GameObject* original = MakeTree();
    EXPECT_FALSE(pool::FromRun(original));  // objects made one by one use the free lists
    GameObject* copy = Instantiate(original);
    std::vector<const void*> blocks;
    CreationOrder(copy, blocks);
    ASSERT_EQ(blocks.size(), 7u + 10u);
    std::set<uintptr_t> runs;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(pool::FromRun(blocks[i])) << i;
        runs.insert(RunOf(blocks[i]));
        // In order within a run; a copy starts a new run only where the open one is full.
        if (i > 0 && RunOf(blocks[i]) == RunOf(blocks[i - 1])) {
            EXPECT_GT(blocks[i], blocks[i - 1]) << i;
        }
    }
    EXPECT_LE(runs.size(), 2u);
    // Parts added later come from the free lists; the copy stays whole.
    Probe* later = copy->AddComponent<Probe>();
    EXPECT_FALSE(pool::FromRun(later));
    EXPECT_EQ(copy->transform()->GetChild(1)->GetComponent<Probe>()->_label, "c1");
}

TEST_F(ObjectPool, RunsComeBackOnceAllTheirBlocksAreFreed) {
    if (!pool::Enabled()) GTEST_SKIP() << "sanitizer build: objects use the global heap";
    GameObject* original = MakeTree();
    std::set<uintptr_t> used;
    std::vector<GameObject*> copies;
    const size_t inUseBefore = pool::Runs().inUse;
    while (pool::Runs().inUse < inUseBefore + 4) {
        copies.push_back(Instantiate(original));
        used.insert(RunOf(copies.back()));
    }
    const size_t spareBefore = pool::Runs().spare;
    for (GameObject* g : copies) Destroy(g);
    world.Step(0.02f);
    // Every run but the open one is empty again.
    EXPECT_GE(pool::Runs().spare, spareBefore + 3);
    EXPECT_LE(pool::Runs().inUse, inUseBefore + 1);
    // New copies are laid where the old ones were: no run is added.
    const size_t before = pool::Runs().inUse + pool::Runs().spare;
    size_t reused = 0;
    for (size_t i = 0; i < copies.size(); ++i) reused += used.count(RunOf(Instantiate(original)));
    EXPECT_EQ(pool::Runs().inUse + pool::Runs().spare, before);
    EXPECT_GT(reused, copies.size() / 2);
}

TEST_F(ObjectPool, ObjectsMovedOutOfACopyOutliveItsRunsReuse) {
    GameObject* original = MakeTree();
    GameObject* copy = Instantiate(original);
    GameObject* kept = copy->transform()->GetChild(2)->gameObject();
    kept->transform()->SetParent(nullptr);
    kept->name = "Kept";
    Probe* keptProbe = kept->GetComponent<Probe>();
    keptProbe->_label = "a label too long to sit inside the string";
    keptProbe->_count = 7;
    const Ref<Probe> handle(keptProbe);
    Destroy(copy);
    world.Step(0.02f);
    // Many copies made and destroyed one by one, with parts added and children taken first.
    for (int round = 0; round < 40; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 8; ++i) {
            GameObject* g = Instantiate(original);
            g->transform()->GetChild(0)->gameObject()->AddComponent<Probe>()->_count = round;
            made.push_back(g);
        }
        for (GameObject* g : made) {
            DestroyImmediate(g->transform()->GetChild(1)->gameObject());
            Destroy(g);
        }
        world.Step(0.02f);
        ASSERT_EQ(handle.Get(), keptProbe) << round;
    }
    EXPECT_EQ(pool::FromRun(kept), pool::Enabled());
    EXPECT_EQ(kept->name, "Kept");
    EXPECT_EQ(keptProbe->_label, "a label too long to sit inside the string");
    EXPECT_EQ(keptProbe->_count, 7);
    EXPECT_EQ(kept->transform()->childCount(), 1);
    EXPECT_EQ(kept->transform()->GetChild(0)->gameObject()->name, "Grandchild");
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    Destroy(kept);
    world.Step(0.02f);
    EXPECT_FALSE(handle);
}

TEST_F(ObjectPool, CopiesMadeAndDestroyedInRoundsHoldNoMoreRuns) {
    if (!pool::Enabled()) GTEST_SKIP() << "sanitizer build: objects use the global heap";
    GameObject* original = MakeTree();
    size_t held = 0;
    for (int round = 0; round < 30; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 20; ++i) made.push_back(Instantiate(original));
        for (GameObject* g : made) {
            DestroyImmediate(g->transform()->GetChild(0)->gameObject());
            Destroy(g);
        }
        world.Step(0.02f);
        if (round == 2) held = pool::Runs().inUse + pool::Runs().spare;
    }
    // Every round's runs came back: the pool holds what it held after the first rounds.
    EXPECT_LE(pool::Runs().inUse + pool::Runs().spare, held + 1);
}

}  // namespace
