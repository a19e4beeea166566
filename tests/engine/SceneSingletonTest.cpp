/*
 * Checks the rules by which a component type keeps one answering instance in a slot of its own.
 * Every probe type fixes a policy of lookup, claim and keep options at compile time. The probes
 * claim the slot in Awake, StoredInstance() reads it, and Instance() may also search, move or
 * create a copy, depending on the policy. World steps and scene loads between the calls show which
 * copies survive.
 */
#include "platform/engine/SceneSingleton.h"

#include <gtest/gtest.h>

#include "platform/engine/ComponentType.h"
#include "platform/engine/World.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using namespace engine;
namespace policy = engine::singleton;

namespace {

// One probe type per rule; each counts the creation hooks that went on past the claim.
template <class Self, SingletonPolicy P>
class ProbeBase : public Component, public SceneSingleton<Self, P> {
public:
    // Becomes 1 on a copy whose claim lets the hook go on, even if that copy is not the instance,
    // as with First. It stays 0 on a copy refused under FirstOnly.
    int awakePastClaim = 0;
    // Called from the destroy hook: whom Instance() answers while this copy is torn down.
    static inline Self* seenWhileDestroyed = nullptr;

protected:
    void Awake() override {
        // The base depends on a template parameter, so the inherited name is found only through
        // this->.
        if (this->ClaimInstance()) ++awakePastClaim;
    }
    void OnDestroy() override {
        // The slot is read after the release, to show what other code would get during the
        // teardown. StoredInstance() is used because Instance() may search for another copy or
        // create one.
        this->ReleaseInstance();
        seenWhileDestroyed = Self::StoredInstance();
    }
};

// The extra arguments become designated initializers of the policy, and options left out keep
// their defaults. Passing the probe itself as Self gives each type its own static members.
#define SINGLETON_PROBE(Name, ...)                                      \
    class Name : public ProbeBase<Name, SingletonPolicy{__VA_ARGS__}> { \
        ENGINE_COMPONENT(Name, Component)                               \
    };

// Given no options, this probe runs on the default policy: creating a copy does not fill the slot,
// and inactive objects are not found.
SINGLETON_PROBE(FindProbe)
SINGLETON_PROBE(FindInactiveProbe, .findInactive = true)
SINGLETON_PROBE(StoredProbe, .lookup = SingletonLookup::Stored, .claim = SingletonClaim::Latest)
SINGLETON_PROBE(LiveProbe, .lookup = SingletonLookup::FindLive, .claim = SingletonClaim::Latest)
SINGLETON_PROBE(KeepFoundProbe, .keepFound = true)
SINGLETON_PROBE(CreateProbe, .keepFound = true, .createWhenMissing = true, .claim = SingletonClaim::FirstOnly,
                .keep = SingletonKeep::Always)
SINGLETON_PROBE(FirstProbe, .claim = SingletonClaim::First)
SINGLETON_PROBE(FirstKeptProbe, .claim = SingletonClaim::FirstOnly, .keep = SingletonKeep::Always)
SINGLETON_PROBE(LatestOnlyProbe, .claim = SingletonClaim::LatestOnly, .keep = SingletonKeep::Always)
SINGLETON_PROBE(WhenRootProbe, .claim = SingletonClaim::FirstOnly, .keep = SingletonKeep::WhenRoot)

// A copy whose destroy hook forgets to release: the weak slot still reads null once it is gone.
class UnreleasedProbe : public Component, public SceneSingleton<UnreleasedProbe, policy::kLatestLive> {
    ENGINE_COMPONENT(UnreleasedProbe, Component)
    void Awake() override { ClaimInstance(); }
};

template <class T>
T* Make(const char* name, bool active = true, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    // Switched off before the component is added, so the creation hook does not run and no claim
    // is made until the object is activated.
    if (!active) go->SetActive(false);
    return go->AddComponent<T>();
}

class SceneSingleton_ : public dttest::DtTest {
protected:
    // A single load of an empty scene: everything not kept across loads goes.
    void LoadEmptyScene() { driver.LoadSceneText(R"({"objects": []})", "Next"); }
    dttest::Driver driver{world};
};

TEST_F(SceneSingleton_, FindStoresTheFirstLoadedCopyAndSkipsInactiveOnes) {
    EXPECT_EQ(FindProbe::Instance(), nullptr);
    Make<FindProbe>("Off", false);
    EXPECT_EQ(FindProbe::Instance(), nullptr);
    FindProbe* on = Make<FindProbe>("On");
    EXPECT_EQ(FindProbe::StoredInstance(), nullptr);  // no claim: only a lookup stores
    EXPECT_EQ(FindProbe::Instance(), on);
    EXPECT_EQ(FindProbe::StoredInstance(), on);
    FindProbe* later = Make<FindProbe>("Later");
    EXPECT_EQ(FindProbe::Instance(), on);
    // The stored copy answers ahead of later ones while it exists. Once it is gone the slot is
    // empty, and the next lookup searches again and finds Later.
    DestroyImmediate(on->gameObject());
    EXPECT_EQ(FindProbe::Instance(), later);
}

TEST_F(SceneSingleton_, FindInactiveCountsObjectsThatAreOff) {
    FindInactiveProbe* off = Make<FindInactiveProbe>("Off", false);
    EXPECT_EQ(FindInactiveProbe::Instance(), off);
}

TEST_F(SceneSingleton_, StoredNeverSearchesAndForgetDropsTheCopy) {
    GameObject* go = GameObject::Create("Held");
    go->SetActive(false);
    StoredProbe* copy = go->AddComponent<StoredProbe>();  // no creation hook while inactive
    EXPECT_EQ(StoredProbe::Instance(), nullptr);
    go->SetActive(true);
    EXPECT_EQ(StoredProbe::Instance(), copy);
    StoredProbe::ForgetInstance();
    EXPECT_EQ(StoredProbe::Instance(), nullptr);
    EXPECT_NE(copy->gameObject(), nullptr);  // forgetting leaves the object alone
}

TEST_F(SceneSingleton_, FindLivePassesOverAStoredCopyWhoseObjectIsOff) {
    LiveProbe* older = Make<LiveProbe>("Older");
    LiveProbe* newer = Make<LiveProbe>("Newer");
    EXPECT_EQ(LiveProbe::Instance(), newer);  // the latest claim
    // The stored copy still exists but its object is off, so the lookup passes on to Older. With
    // both off nothing live is left and the answer is null.
    newer->gameObject()->SetActive(false);
    EXPECT_EQ(LiveProbe::Instance(), older);
    older->gameObject()->SetActive(false);
    EXPECT_EQ(LiveProbe::Instance(), nullptr);
}

TEST_F(SceneSingleton_, KeepFoundMovesAFoundCopyToThePersistentScene) {
    KeepFoundProbe* copy = Make<KeepFoundProbe>("Adapter");
    // Creation alone leaves the copy in an ordinary scene; the Instance() call is what moves it,
    // so the scene is read on both sides of that call.
    EXPECT_NE(copy->gameObject()->scene(), world.PersistentScene());
    EXPECT_EQ(KeepFoundProbe::Instance(), copy);
    EXPECT_EQ(copy->gameObject()->scene(), world.PersistentScene());
    LoadEmptyScene();
    EXPECT_EQ(KeepFoundProbe::Instance(), copy);
}

TEST_F(SceneSingleton_, CreateWhenMissingMakesOneCopyNamedAfterTheType) {
    CreateProbe* made = CreateProbe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "CreateProbe");
    EXPECT_EQ(made->gameObject()->scene(), world.PersistentScene());
    EXPECT_EQ(CreateProbe::Instance(), made);
    // Two lookups were made by now, so a count of 1 shows that the second one reused the first
    // copy.
    EXPECT_EQ(FindObjectsOfType<CreateProbe>().size(), 1u);
}

TEST_F(SceneSingleton_, FirstKeepsTheFirstCopyAndLetsLaterOnesLive) {
    FirstProbe* first = Make<FirstProbe>("First");
    FirstProbe* second = Make<FirstProbe>("Second");
    // The step would carry out a pending destruction, so finding two copies afterwards proves that
    // First spares the later one.
    world.Step(0.02f);
    EXPECT_EQ(FirstProbe::Instance(), first);
    EXPECT_EQ(second->awakePastClaim, 1);
    EXPECT_FALSE(second->IsInstance());
    EXPECT_EQ(FindObjectsOfType<FirstProbe>().size(), 2u);
}

TEST_F(SceneSingleton_, FirstOnlyKeepsTheFirstAcrossLoadsAndDestroysLaterCopies) {
    FirstKeptProbe* first = Make<FirstKeptProbe>("First");
    EXPECT_EQ(first->gameObject()->scene(), world.PersistentScene());
    // A Ref reads as null once its object is gone, where a raw pointer would dangle. The refused
    // copy lasts until the step, so its counter can still be read first.
    Ref<FirstKeptProbe> second = Make<FirstKeptProbe>("Second");
    EXPECT_EQ(second->awakePastClaim, 0);  // the hook stops at the claim
    world.Step(0.02f);
    EXPECT_FALSE(second);
    LoadEmptyScene();
    EXPECT_EQ(FirstKeptProbe::Instance(), first);
    EXPECT_TRUE(first->IsInstance());
}

TEST_F(SceneSingleton_, LatestOnlyDestroysTheOlderCopy) {
    // LatestOnly turns the previous rule round: the newcomer takes the slot and the earlier holder
    // goes in the next step, so here the older copy needs the Ref.
    Ref<LatestOnlyProbe> older = Make<LatestOnlyProbe>("Older");
    LatestOnlyProbe* newer = Make<LatestOnlyProbe>("Newer");
    EXPECT_EQ(LatestOnlyProbe::Instance(), newer);
    EXPECT_EQ(newer->awakePastClaim, 1);
    world.Step(0.02f);
    EXPECT_FALSE(older);
    EXPECT_EQ(newer->gameObject()->scene(), world.PersistentScene());
}

TEST_F(SceneSingleton_, WhenRootKeepsOnlyARootCopyAcrossLoads) {
    GameObject* holder = GameObject::Create("Holder");
    WhenRootProbe* child = Make<WhenRootProbe>("Child", true, holder->transform());
    EXPECT_EQ(WhenRootProbe::Instance(), child);
    // A child may hold the slot like a root copy; it only misses the move to the persistent scene.
    EXPECT_EQ(child->gameObject()->scene(), world.ActiveScene());
    LoadEmptyScene();  // the child goes with its holder
    // The earlier holder went with the load, so under FirstOnly the slot is free for this copy.
    WhenRootProbe* root = Make<WhenRootProbe>("Root");
    EXPECT_EQ(WhenRootProbe::Instance(), root);
    EXPECT_EQ(root->gameObject()->scene(), world.PersistentScene());
}

TEST_F(SceneSingleton_, TheSlotIsEmptyOnceItsObjectIsDestroyed) {
    FirstKeptProbe* kept = Make<FirstKeptProbe>("Kept");
    // Preset to a non-null value, so the null read below must come from the destroy hook and not
    // from the initial state.
    FirstKeptProbe::seenWhileDestroyed = kept;
    DestroyImmediate(kept->gameObject());
    EXPECT_EQ(FirstKeptProbe::seenWhileDestroyed, nullptr);  // released in its own destroy hook
    EXPECT_EQ(FirstKeptProbe::StoredInstance(), nullptr);

    UnreleasedProbe* unreleased = Make<UnreleasedProbe>("Unreleased");
    EXPECT_EQ(UnreleasedProbe::StoredInstance(), unreleased);
    Destroy(unreleased->gameObject());
    world.Step(0.02f);
    EXPECT_EQ(UnreleasedProbe::StoredInstance(), nullptr);
    // The lookup is checked as well as the slot: a search must not turn up the destroyed copy.
    EXPECT_EQ(UnreleasedProbe::Instance(), nullptr);
}

}  // namespace
