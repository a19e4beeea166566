/*
 * Checks when the engine runs component hooks, and what handles, lookups and copies give before
 * and after them. Probe components add "label.Hook" lines to a shared trace, and the static
 * Probe::onHook lets a test change the scene from inside a hook. A test builds objects, often
 * clears the trace of that set-up, calls world.Step and compares the trace with an exact list.
 * Awake and OnEnable run as soon as an object is active, while Start, the updates and objects
 * passed to Destroy wait for a step. The fixture resets the probes at both ends because the trace
 * and the hook are shared between tests.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;
using probes::Trace;
using Strings = std::vector<std::string>;

class Lifecycle : public dttest::DtTest {
protected:
    Lifecycle() { probes::Reset(); }
    ~Lifecycle() override { probes::Reset(); }

    // A template root "a" with child "b", inactive in the template store.
    GameObject* MakeTemplate() {
        GameObject* root = GameObject::Create("A");
        root->AddComponent<Probe>()->_label = "a";
        GameObject* child = GameObject::Create("B", root->transform());
        child->AddComponent<Probe>()->_label = "b";
        // Deactivated only after its parts were added, so the template's own creation hooks have
        // already run. Clearing the trace removes them, and what a test sees later comes from its
        // copies.
        root->SetActive(false);
        Trace().clear();
        return root;
    }
};

// Each object gets Awake and OnEnable as a pair before the next object's turn, parent first. The
// later phases go through both objects before the next phase begins, and a step of 0.02 brings one
// FixedUpdate.
TEST_F(Lifecycle, HookOrderAcrossAnInstantiation) {
    GameObject* original = MakeTemplate();
    GameObject* copy = Instantiate(original);
    copy->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(Trace(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                "b.LateUpdate"}));
}

TEST_F(Lifecycle, CreationHooksOfABatchRunBeforeStartAndRespectExecutionOrder) {
    GameObject* root = GameObject::Create("R");
    // Inactive while the parts are added, so that both wake in one batch. On an active object
    // "late" would have run its Awake inside AddComponent, before "early" existed.
    root->SetActive(false);
    root->AddComponent<Probe>()->_label = "late";
    root->AddComponent<probes::EarlyProbe>()->_label = "early";
    Trace().clear();
    root->SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(probes::Only("Awake"), (Strings{"early.Awake", "late.Awake"}));
    EXPECT_EQ(probes::Only("Start"), (Strings{"early.Start", "late.Start"}));
    // OnEnable directly follows the part's own Awake, so it comes before late.Awake.
    EXPECT_EQ(Trace()[1], "early.OnEnable");
}

// Objects made earlier and enabled into a long running list (pooled bullets) take their places by
// execution order, then creation, as when the whole list is new.
TEST_F(Lifecycle, ObjectsEnabledLaterUpdateInExecutionOrderThenCreation) {
    auto make = [](const std::string& label, bool early) {
        GameObject* g = GameObject::Create(label);
        Probe* p = early ? g->AddComponent<probes::EarlyProbe>() : g->AddComponent<Probe>();
        p->_label = label;
        return g;
    };
    std::vector<GameObject*> pooled;
    for (int i = 0; i < 3; ++i) {
        // Only pooled1 gets the early probe, so the pooled objects have to be sorted into both
        // groups.
        pooled.push_back(make("pooled" + std::to_string(i), i == 1));
        pooled.back()->SetActive(false);
    }
    // The pooled objects were created first, so they lead their group even though they are enabled
    // last: pooled1, n0, n3 and so on, then pooled0, pooled2, n1, n2, n4.
    Strings expectEarly{"pooled1"}, expectLate{"pooled0", "pooled2"};
    for (int i = 0; i < 40; ++i) {
        const std::string label = "n" + std::to_string(i);
        make(label, i % 3 == 0);
        (i % 3 == 0 ? expectEarly : expectLate).push_back(label);
    }
    // Gets the 40 others running first, so that the pooled ones join a list already in use. The
    // next step brings their Start, and only the third step is compared.
    world.Step(0.1f);
    for (GameObject* g : pooled) g->SetActive(true);
    world.Step(0.1f);
    Trace().clear();
    world.Step(0.1f);
    Strings expected;
    for (const Strings* part : {&expectEarly, &expectLate})
        for (const std::string& label : *part) expected.push_back(label + ".Update");
    EXPECT_EQ(probes::Only("Update"), expected);
}

TEST_F(Lifecycle, StartRunsOnceJustBeforeTheFirstUpdate) {
    auto* p = GameObject::Create("X")->AddComponent<Probe>();
    // AddComponent on an active object runs both creation hooks before it returns; no step is
    // needed.
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable"}));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(probes::Only("Start").size(), 1u);
    EXPECT_EQ(probes::Only("Update").size(), 2u);
    (void)p;
}

TEST_F(Lifecycle, ObjectActivatedMidFrameStartsUpdatingNextFrame) {
    auto* trigger = GameObject::Create("Trigger")->AddComponent<Probe>();
    trigger->_label = "trigger";
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    late->AddComponent<Probe>()->_label = "late";
    Trace().clear();
    Probe::onHook = [&](Probe* p, const std::string& hook) {
        // The activation happens inside the trigger's Update, in the middle of the frame. The
        // activeSelf check keeps it to the first frame.
        if (p == trigger && hook == "Update" && !late->activeSelf()) late->SetActive(true);
    };
    world.Step(0.1f);
    Strings frame1 = Trace();
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "late.Awake"), 1);
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "late.OnEnable"), 1);
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "late.Start"), 0);
    // Even LateUpdate, which comes after the activation in the same frame, skips the new object:
    // it has not had its Start yet.
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "late.LateUpdate"), 0);
    Trace().clear();
    world.Step(0.1f);
    EXPECT_EQ(probes::Only("Start"), (Strings{"late.Start"}));
    EXPECT_EQ(probes::Only("Update"), (Strings{"trigger.Update", "late.Update"}));
}

// Awake belongs to the first activation only, while OnEnable and OnDisable run at each change.
// Adding a part to an inactive object runs no hook.
TEST_F(Lifecycle, InactiveObjectGetsItsCreationHookWhenFirstActivated) {
    GameObject* go = GameObject::Create("G");
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_TRUE(Trace().empty());
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable", "probe.OnDisable", "probe.OnEnable"}));
}

// The active state is looked at again after Awake: an object that turned itself off there gets no
// OnEnable. Its Awake still counts as done, so the second activation goes straight to OnEnable.
TEST_F(Lifecycle, CreationHookThatDeactivatesItsObjectSuppressesEnable) {
    Probe::onHook = [](Probe* p, const std::string& hook) {
        if (hook == "Awake") p->gameObject()->SetActive(false);
    };
    GameObject* go = GameObject::Create("G");
    go->SetActive(false);
    go->AddComponent<Probe>();
    go->SetActive(true);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake"}));
    EXPECT_FALSE(go->activeSelf());
    Probe::onHook = nullptr;
    go->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.FixedUpdate",
                                "probe.Update", "probe.LateUpdate"}));
}

// Awake depends on the object being active, not on the component being enabled. OnEnable, Start
// and the updates wait for SetEnabled(true).
TEST_F(Lifecycle, DisabledComponentIsAwakenedButNotStartedOrUpdated) {
    GameObject* go = GameObject::Create("G");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    go->SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake"}));
    p->SetEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.FixedUpdate",
                                "probe.Update", "probe.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadNone) {
    GameObject* go = GameObject::Create("Doomed");
    auto* p = go->AddComponent<Probe>();
    GameObject* child = GameObject::Create("Child", go->transform());
    // Four kinds of handle must read none together: to the object, to a child that goes with it,
    // to a component, and to that component through its base type.
    Ref<GameObject> goRef(go), childRef(child);
    Ref<Probe> probeRef(p);
    Ref<Component> asBase = probeRef;
    bool aliveAfterDestroy = false;
    Probe::onHook = [&](Probe*, const std::string& hook) {
        if (hook == "Update") {
            Destroy(go);
            // Read directly after Destroy, within the same hook: the request is only noted, so the
            // handles still hold.
            aliveAfterDestroy = bool(goRef) && bool(probeRef);
        }
    };
    world.Step(0.1f);
    EXPECT_TRUE(aliveAfterDestroy);
    EXPECT_EQ(probes::Only("LateUpdate").size(), 1u);  // still runs in the frame of the call
    EXPECT_EQ(Trace().back(), "probe.OnDestroy");
    EXPECT_EQ(Trace()[Trace().size() - 2], "probe.OnDisable");
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

TEST_F(Lifecycle, ADisableHookThatMovesObjectsInAndOutOfADestroyedHierarchy) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Probe>()->_label = "root";
    GameObject::Create("Stay", root->transform())->AddComponent<Probe>()->_label = "stay";
    GameObject* out = GameObject::Create("Out", root->transform());
    out->AddComponent<Probe>()->_label = "out";
    GameObject* in = GameObject::Create("In");
    in->AddComponent<Probe>()->_label = "in";
    Ref<GameObject> outRef(out), inRef(in), rootRef(root);
    Probe::onHook = [&](Probe* p, const std::string& hook) {
        // Clearing root at the end makes this act once. "out" survives, and a later OnDisable of
        // it must not move anything under a root that is gone.
        if (p->_label != "out" || hook != "OnDisable" || !root) return;
        // Leaving the dying hierarchy makes "out" an active root again, so it gets OnEnable right
        // after its OnDisable.
        out->transform()->SetParent(nullptr);
        // The reverse case: "in" enters a hierarchy that is already off, so it is disabled on the
        // spot and later destroyed with root.
        in->transform()->SetParent(root->transform());
        root = nullptr;
    };
    Destroy(root);
    world.Step(0.1f);
    Strings hooks;
    for (const std::string& t : Trace())
        if (t.ends_with("OnDisable") || t.ends_with("OnEnable") || t.ends_with("OnDestroy"))
            hooks.push_back(t);
    hooks.erase(hooks.begin(), hooks.begin() + 4);  // the four creations' OnEnable
    // The disables run through the whole hierarchy before the first OnDestroy. That list is made
    // up of who belongs to root by then, so it has "in" but not "out".
    EXPECT_EQ(hooks, (Strings{"root.OnDisable", "stay.OnDisable", "out.OnDisable", "out.OnEnable",
                              "in.OnDisable", "root.OnDestroy", "stay.OnDestroy", "in.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(inRef);
    ASSERT_TRUE(outRef);
    EXPECT_TRUE(outRef->activeInHierarchy());
}

// A destroyed hierarchy's hooks run depth-first, each object before its children, children in
// order (a grandchild before its parent's next sibling).
TEST_F(Lifecycle, DestroyHooksOfAHierarchyRunDepthFirstInChildOrder) {
    auto make = [](const std::string& name, GameObject* parent) {
        GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
        g->AddComponent<Probe>()->_label = name;
        return g;
    };
    GameObject* root = make("root", nullptr);
    GameObject* a = make("a", root);
    make("a1", a);
    // The inner call runs first and puts a2 under a; a2x then goes under a2. It is the grandchild
    // that must come before b.
    make("a2x", make("a2", a));
    make("b", root);
    Destroy(root);
    world.Step(0.1f);
    Strings disables, destroys;
    for (const char* name : {"root", "a", "a1", "a2", "a2x", "b"}) {
        disables.push_back(std::string(name) + ".OnDisable");
        destroys.push_back(std::string(name) + ".OnDestroy");
    }
    // The two kinds of hook are compared apart, so this test does not fix how they follow one
    // another.
    EXPECT_EQ(probes::Only("OnDisable"), disables);
    EXPECT_EQ(probes::Only("OnDestroy"), destroys);
}

// A hook of the first root destroyed in a frame may destroy or take apart the next ones before
// their turn.
TEST_F(Lifecycle, AHookOfADestroyedRootChangesTheRootsDestroyedAfterIt) {
    auto make = [](const std::string& name) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<Probe>()->_label = name;
        return g;
    };
    GameObject* a = make("a");
    GameObject* b = make("b");
    GameObject* c = make("c");
    GameObject* kept = make("kept");
    kept->transform()->SetParent(c->transform());
    Ref<GameObject> aRef(a), bRef(b), cRef(c), keptRef(kept);
    Probe::onHook = [&](Probe* p, const std::string& hook) {
        if (p->_label != "a") return;
        // Taken out of c while c is still waiting to be destroyed, so c's turn must go by its
        // children at that time. "kept" therefore survives.
        if (hook == "OnDisable") kept->transform()->SetParent(nullptr);
        // b has its own request pending. Destroying it here must use that up, or b.OnDestroy would
        // appear twice.
        if (hook == "OnDestroy") DestroyImmediate(b);
    };
    Destroy(a);
    Destroy(b);
    Destroy(c);
    world.Step(0.1f);
    EXPECT_EQ(probes::Only("OnDestroy"), (Strings{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(cRef);
    ASSERT_TRUE(keptRef);
    EXPECT_TRUE(keptRef->activeInHierarchy());
    EXPECT_EQ(keptRef->transform()->parent(), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("G");
    Ref<Probe> p = go->AddComponent<Probe>();
    Destroy(p.Get());
    // Destroy on a component is deferred like that of an object, so the handle holds until the
    // step.
    EXPECT_TRUE(p);
    world.Step(0.1f);
    EXPECT_FALSE(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // A game object cannot be without its transform, so the request is refused with a log line, at
    // the call and without a step.
    Destroy(go->transform());
    EXPECT_TRUE(logs().ContainsSubstring("Destroying the transform component is not allowed"));
}

TEST_F(Lifecycle, WorldTeardownRunsDestroyHooks) {
    {
        // The inner world becomes the current one while it lives, so Create puts the object there.
        // Its destructor runs OnDisable and OnDestroy and then gives World::Current back to the
        // fixture's world.
        World inner;
        GameObject::Create("G")->AddComponent<Probe>();
    }
    EXPECT_EQ(Trace(), (Strings{"probe.Awake", "probe.OnEnable", "probe.OnDisable", "probe.OnDestroy"}));
    EXPECT_EQ(&World::Current(), &world);
}

// A transform of a derived type: adding it to an object replaces the transform already there
// instead of standing beside it.
class WideTransform : public Transform {
    ENGINE_COMPONENT(WideTransform, Transform)
    float width = 0;
};

class Handles : public dttest::DtTest {};

TEST_F(Handles, ReplacedTransformKeepsPoseChildrenAndHandles) {
    GameObject* go = GameObject::Create("Panel");
    GameObject* child = GameObject::Create("Child", go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    Ref<Transform> before = go->transform();
    auto* wide = go->AddComponent<WideTransform>();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(go->transform(), wide);
    // The handle was taken from the old transform and now leads to the new one, so holders of a
    // Ref need no update when the type changes.
    EXPECT_EQ(before.Get(), wide);
    EXPECT_EQ(wide->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(child->transform()->parent(), wide);
    EXPECT_EQ(go->AddComponent<Transform>(), wide);  // a transform is never added twice
}

// Reference targets inside the copied hierarchy change to their copies, and others stay. p points
// at its own child and q at an unrelated object, one of each.
TEST_F(Handles, InstantiateCopiesRegisteredFieldsAndRemapsInnerReferences) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* inner = GameObject::Create("Inner", root->transform());
    auto* p = root->AddComponent<Probe>();
    p->_label = "orig";
    p->_count = 7;
    p->unregistered = 9;
    p->_target = inner;
    auto* q = inner->AddComponent<Probe>();
    q->_target = outside;
    p->SetEnabled(false);

    // Given a component, Instantiate copies its whole object with the children and returns the
    // matching component of the copy.
    Probe* copy = Instantiate(p);
    ASSERT_NE(copy, nullptr);
    GameObject* copyRoot = copy->gameObject();
    EXPECT_EQ(copyRoot->name, "Root(Clone)");
    EXPECT_EQ(copy->_label, "orig");
    EXPECT_EQ(copy->_count, 7);
    // Not registered in Reflect, so the copy has its default and not the 9 set above.
    EXPECT_EQ(copy->unregistered, 0);
    EXPECT_FALSE(copy->enabled());
    EXPECT_EQ(copy->_target.Get(), copyRoot->transform()->Find("Inner")->gameObject());
    auto* innerCopy = copyRoot->transform()->Find("Inner")->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(innerCopy->_target.Get(), outside);
}

TEST_F(Handles, InstantiatePlacement) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* original = GameObject::Create("O");
    original->transform()->SetPosition({1, 0, 0});
    // Without the flag the position is taken as local to the parent: 10 + 1 = 11. With true the
    // world position 1 is kept.
    EXPECT_EQ(Instantiate(original, parent->transform())->transform()->position(), glm::vec3(11, 0, 0));
    EXPECT_EQ(Instantiate(original, parent->transform(), true)->transform()->position(), glm::vec3(1, 0, 0));
    GameObject* at = Instantiate(original, glm::vec3(0, 5, 0), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(at->transform()->position(), glm::vec3(0, 5, 0));
    // Compared with a tolerance because the angle goes through a quaternion and back.
    EXPECT_NEAR(at->transform()->eulerAngles().y, 90.f, 1e-3f);
}

class Lookup : public dttest::DtTest {};

TEST_F(Lookup, ComponentsInChildrenAreDepthFirstAndSkipInactiveUnlessAsked) {
    GameObject* root = GameObject::Create("Org_Stat_Parent");
    GameObject* a = GameObject::Create("Heading", root->transform());
    GameObject* a1 = GameObject::Create("Text", a->transform());
    GameObject* b = GameObject::Create("Other", root->transform());
    // The parts are added in another order than that of the hierarchy, so the expected lists can
    // only come from walking the tree.
    for (auto* g : {a1, b, a}) g->AddComponent<Probe>()->_label = g->name;
    a->SetActive(false);
    auto labels = [](const std::vector<Probe*>& v) {
        Strings out;
        for (auto* p : v) out.push_back(p->_label);
        return out;
    };
    EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>(true)), (Strings{"Heading", "Text", "Other"}));
    // Switching off "Heading" hides "Text" beneath it as well, which leaves only "Other".
    EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>()), (Strings{"Other"}));
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->_label, "Heading");
    // The search upward begins at the object itself, so "Text" finds its own probe before the one
    // on "Heading".
    EXPECT_EQ(a1->GetComponentInParent<Probe>(true)->_label, "Text");
    EXPECT_EQ(root->transform()->Find("Heading/Text")->gameObject(), a1);
    EXPECT_EQ(GameObject::Find("Org_Stat_Parent/Other"), b);
    EXPECT_EQ(GameObject::Find("Org_Stat_Parent/Heading/Text"), nullptr);  // inactive
    // The lookup by type name covers this object alone: root has no probe, and those of its
    // children do not count.
    EXPECT_EQ(root->GetComponent("Probe"), nullptr);
    EXPECT_EQ(b->GetComponent("Probe"), b->GetComponent<Probe>());
}

TEST_F(Lookup, FirstOfATypeAmongLoadedScenesIncludesPersistentObjects) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->tag = "Player";
    auto* p = keeper->AddComponent<Probe>();
    DontDestroyOnLoad(keeper);
    EXPECT_EQ(keeper->scene(), world.PersistentScene());
    EXPECT_EQ(FindObjectOfType<Probe>(), p);
    EXPECT_EQ(GameObject::FindWithTag("Player"), keeper);
    GameObject* child = GameObject::Create("Child", keeper->transform());
    // A child cannot leave its parent's scene by itself, so the call is refused with a log line.
    DontDestroyOnLoad(child);
    EXPECT_TRUE(logs().ContainsSubstring("DontDestroyOnLoad only works for root GameObjects"));
    keeper->SetActive(false);
    // Inactive objects are skipped by default; passing true brings them back into the search.
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(true), p);
}

// An EarlyProbe is also a Probe, so asking for the base type finds both parts, and the single
// lookup gives the one added first.
TEST_F(Lookup, SeveralComponentsOfOneTypeOnAnObject) {
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Probe>()->_label = "first";
    go->AddComponent<probes::EarlyProbe>()->_label = "derived";
    EXPECT_EQ(go->GetComponents<Probe>().size(), 2u);
    EXPECT_EQ(go->GetComponent<Probe>()->_label, "first");
    EXPECT_EQ(go->GetComponent<probes::EarlyProbe>()->_label, "derived");
}

namespace {
// No hook of its own: the engine only keeps its flags.
class Plain : public Component {
    // With no hooks there is nothing of this type in the trace, so tests read isActiveAndEnabled
    // or a handle instead.
    ENGINE_COMPONENT(Plain, Component)
    static void Reflect(TypeBuilder<Plain>& t) { t.Field("_value", &Plain::_value); }
    int _value = 1;
};
}  // namespace

TEST_F(Lifecycle, PartsWithoutHooksFollowTheirObjectAroundAHookThatDeactivatesIt) {
    GameObject* original = MakeTemplate();
    original->AddComponent<Plain>()->_value = 4;
    original->transform()->GetChild(0)->gameObject()->AddComponent<Plain>();
    Probe::onHook = [](Probe* p, const std::string& hook) {
        // Switches the copy off in the middle of its activation, before the child's turn.
        if (p->_label == "a" && hook == "Awake") p->gameObject()->SetActive(false);
    };
    GameObject* copy = Instantiate(original);
    copy->SetActive(true);
    auto* plain = copy->GetComponent<Plain>();
    auto* childPlain = copy->transform()->GetChild(0)->gameObject()->GetComponent<Plain>();
    EXPECT_EQ(Trace(), (Strings{"a.Awake"}));
    EXPECT_FALSE(plain->isActiveAndEnabled());
    // The child was not reached: its probe has no Awake in the trace, and its hookless part must
    // not read as active either.
    EXPECT_FALSE(childPlain->isActiveAndEnabled());
    EXPECT_EQ(plain->_value, 4);

    Probe::onHook = nullptr;
    copy->SetActive(true);
    // The second activation takes up where the first stopped: a goes on with OnEnable, and b gets
    // both of its hooks.
    EXPECT_EQ(Trace(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_TRUE(plain->isActiveAndEnabled());
    EXPECT_TRUE(childPlain->isActiveAndEnabled());

    // This part has no OnDestroy to trace, so the empty handle is the evidence that it went with
    // its object.
    const Ref<Plain> handle(childPlain);
    Destroy(copy);
    world.Step(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(probes::Only("OnDestroy"), (Strings{"a.OnDestroy", "b.OnDestroy"}));
}

TEST_F(Lifecycle, ARoutineOnAPartWithoutHooksEndsWithItsObjectsActivity) {
    GameObject* g = GameObject::Create("G");
    auto* plain = g->AddComponent<Plain>();
    int ticks = 0;
    // The coroutine reaches ticks through this lambda object's captures, so r must live as long as
    // the routine runs.
    auto r = [&]() -> Routine {
        for (;;) {
            ++ticks;
            // Gives control back to the engine; a later step resumes the loop here, so ticks shows
            // whether the routine still runs.
            co_yield nullptr;
        }
    };
    plain->StartCoroutine(r());
    world.Step(0.02f);
    const int before = ticks;
    EXPECT_GT(before, 1);
    g->SetActive(false);
    world.Step(0.02f);
    // Deactivating the object ends the routine although the part has no OnDisable of its own.
    EXPECT_EQ(ticks, before);
    g->SetActive(true);
    EXPECT_TRUE(plain->isActiveAndEnabled());
    plain->SetEnabled(false);
    g->SetActive(false);
    g->SetActive(true);
    // The part's own enabled flag outlasts switching the object off and on, so it does not come
    // back with the object.
    EXPECT_FALSE(plain->isActiveAndEnabled());
    // Takes effect at once, unlike Destroy, so the next line finds no part without a step.
    DestroyImmediate(plain);
    EXPECT_EQ(g->GetComponent<Plain>(), nullptr);
}

TEST_F(Lifecycle, ACopysCreationHooksRunByExecutionOrderThenInTheOrderOfTheTemplate) {
    GameObject* root = GameObject::Create("R");
    root->SetActive(false);
    root->AddComponent<Probe>()->_label = "r.late";
    root->AddComponent<probes::EarlyProbe>()->_label = "r.early";
    GameObject* child = GameObject::Create("C", root->transform());
    child->AddComponent<probes::EarlyProbe>()->_label = "c.early";
    child->AddComponent<Probe>()->_label = "c.late";
    Trace().clear();
    Instantiate(root)->SetActive(true);
    // Execution order is applied across the whole hierarchy first, so the child's early part comes
    // before the root's late one. Within one order the root precedes the child.
    EXPECT_EQ(probes::Only("Awake"),
              (Strings{"r.early.Awake", "c.early.Awake", "r.late.Awake", "c.late.Awake"}));
    world.Step(0.02f);
    EXPECT_EQ(probes::Only("Start"),
              (Strings{"r.early.Start", "c.early.Start", "r.late.Start", "c.late.Start"}));
}

// Made straight into a live scene, a copy lists its parts in creation order while it is made; the
// hooks still run by execution order whether or not that list is in order already.
TEST_F(Lifecycle, ACopyMadeActiveRunsItsCreationHooksByExecutionOrder) {
    struct Case {
        bool earlyOnRoot;  // the root's part runs before the child's
        // The expected Awake entries in order. The expected Start list is made from them further
        // down.
        Strings awake;
    };
    const Case cases[] = {
        {true, {"r.Awake", "c.Awake"}},
        {false, {"c.Awake", "r.Awake"}},
    };
    for (const Case& k : cases) {
        GameObject* root = GameObject::Create("R");
        GameObject* child = GameObject::Create("C", root->transform());
        Probe* r = k.earlyOnRoot ? root->AddComponent<probes::EarlyProbe>() : root->AddComponent<Probe>();
        Probe* c = k.earlyOnRoot ? child->AddComponent<Probe>() : child->AddComponent<probes::EarlyProbe>();
        r->_label = "r";
        c->_label = "c";
        world.Step(0.02f);  // the original's own Start
        Trace().clear();
        // The original is active, so the copy is too, and its Awake hooks have already run when
        // Instantiate returns.
        GameObject* copy = Instantiate(root);
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(probes::Only("Awake"), k.awake) << "early on root: " << k.earlyOnRoot;
        Trace().clear();
        world.Step(0.02f);
        Strings start = k.awake;
        // Swaps the five letters of the hook name and keeps the label: "r.Awake" becomes
        // "r.Start".
        for (auto& s : start) s.replace(s.find("Awake"), 5, "Start");
        EXPECT_EQ(probes::Only("Start"), start) << "early on root: " << k.earlyOnRoot;
        // Both objects must be gone before the next case, or their probes would add to its trace.
        // Destroy is deferred, hence the step after it.
        Destroy(root);
        Destroy(copy);
        world.Step(0.02f);
    }
}
