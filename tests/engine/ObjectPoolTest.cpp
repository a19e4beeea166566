// ObjectPool: objects live in recycled blocks; a block reused after a destroy holds a fresh object,
// and handles to the destroyed one stay null however often its block and slot are reused.
#include "platform/engine/ObjectPool.h"

#include <gtest/gtest.h>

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

}  // namespace
