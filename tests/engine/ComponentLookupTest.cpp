// Component lookups find a declared type through its registered type chain, fall back to
// dynamic_cast for interfaces and for subclasses without their own ENGINE_COMPONENT, and typed
// message arguments are cast once per dynamic type.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Not derived from Component and without an ENGINE_COMPONENT, so a lookup by this type has no
// registered chain to follow and has to cast the object itself.
class Shouter {
public:
    virtual ~Shouter() = default;
    virtual int Volume() const = 0;
};

// Each level names its direct base in ENGINE_COMPONENT, which gives a registered chain ten types
// long, Level0 to Level9. The second argument has to match the real base, or IsA would follow a
// chain the C++ classes do not have.
class Level0 : public Component {
    ENGINE_COMPONENT(Level0, Component)
};
class Level1 : public Level0 {
    ENGINE_COMPONENT(Level1, Level0)
};
class Level2 : public Level1 {
    ENGINE_COMPONENT(Level2, Level1)
};
class Level3 : public Level2 {
    ENGINE_COMPONENT(Level3, Level2)
};
class Level4 : public Level3 {
    ENGINE_COMPONENT(Level4, Level3)
};
class Level5 : public Level4 {
    ENGINE_COMPONENT(Level5, Level4)
};
class Level6 : public Level5 {
    ENGINE_COMPONENT(Level6, Level5)
};
class Level7 : public Level6 {
    ENGINE_COMPONENT(Level7, Level6)
};
class Level8 : public Level7 {
    ENGINE_COMPONENT(Level8, Level7)
};
// Shouter is the second base, so the Shouter part of an object sits at another address than the
// Level9 itself, and a lookup must return the adjusted pointer.
class Level9 : public Level8, public Shouter {
    ENGINE_COMPONENT(Level9, Level8)
    int Volume() const override { return 9; }
};
// Branches off at Level0 beside Level1, so it shares a base and a depth with Level1 without being
// one.
class Side1 : public Level0 {
    ENGINE_COMPONENT(Side1, Level0)
};
// Inherits Level1's registration: its objects report Level1's type.
class Unregistered : public Level1 {};

// Records the collider each "Touch" names (null when the argument is no collider).
class Toucher : public Component {
    ENGINE_COMPONENT(Toucher, Component)
    static void Reflect(TypeBuilder<Toucher>& t) { t.Message("Touch", &Toucher::Touch); }
    // SendMessage is handed an Object*, so the argument is cast to Collider* before this runs; a
    // failed cast still leads to a call, with null.
    void Touch(Collider* c) { touched.push_back(c); }
    std::vector<Collider*> touched;
};

class ComponentLookup : public dttest::DtTest {};

TEST_F(ComponentLookup, IsAFollowsTheChainAtAnyDepth) {
    const ComponentType& deep = Level9::StaticType();
    const ComponentType* chain[] = {&Level0::StaticType(), &Level1::StaticType(),
                                    &Level2::StaticType(), &Level3::StaticType(),
                                    &Level4::StaticType(), &Level5::StaticType(),
                                    &Level6::StaticType(), &Level7::StaticType(),
                                    &Level8::StaticType(), &deep};
    for (const ComponentType* t : chain) {
        EXPECT_TRUE(deep.IsA(*t)) << t->Name();
        // IsA holds between a type and itself, so the guard leaves deep out of the check that no
        // base counts as a Level9.
        EXPECT_FALSE(t != &deep && t->IsA(deep)) << t->Name();
        EXPECT_TRUE(t->IsA(*t)) << t->Name();
    }
    EXPECT_TRUE(Level8::StaticType().IsA(Level7::StaticType()));
    EXPECT_FALSE(Level7::StaticType().IsA(Level8::StaticType()));
    EXPECT_FALSE(Side1::StaticType().IsA(Level1::StaticType()));  // same depth, other branch
    EXPECT_FALSE(deep.IsA(Side1::StaticType()));
    EXPECT_FALSE(deep.IsA(Transform::StaticType()));
}

TEST_F(ComponentLookup, LookupsFindBasesDeepTypesAndInterfaces) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    auto* side = root->AddComponent<Side1>();
    auto* deep = child->AddComponent<Level9>();

    EXPECT_EQ(root->GetComponent<Level0>(), side);
    EXPECT_EQ(root->GetComponent<Level1>(), nullptr);
    EXPECT_EQ(child->GetComponent<Level8>(), deep);
    EXPECT_EQ(child->GetComponent<Level9>(), deep);
    EXPECT_EQ(child->GetComponent<Shouter>(), static_cast<Shouter*>(deep));
    EXPECT_EQ(child->GetComponent<Transform>(), child->transform());
    // The root holds a Side1, which is no Level8, so the search has to go down to the child.
    EXPECT_EQ(root->GetComponentInChildren<Level8>(), deep);
    EXPECT_EQ(root->GetComponentInChildren<Shouter>()->Volume(), 9);
    EXPECT_EQ(deep->GetComponentInParent<Side1>(), side);
    EXPECT_EQ(deep->GetComponentInParent<Level0>(), deep);  // itself first
    // Both components are a Level0; the root's own comes before the child's, and comparing vectors
    // checks that order too.
    EXPECT_EQ(root->GetComponentsInChildren<Level0>(), (std::vector<Level0*>{side, deep}));
    EXPECT_EQ(child->GetComponents<Side1>().size(), 0u);
}

// Unregistered::StaticType() is Level1's, so the type chain alone would accept a plain Level1
// here; the lookup has to check the dynamic C++ type as well.
TEST_F(ComponentLookup, SubclassWithoutItsOwnRegistrationIsFoundByItsClass) {
    GameObject* go = GameObject::Create("G");
    auto* plain = go->AddComponent<Level1>();
    EXPECT_EQ(go->GetComponent<Unregistered>(), nullptr);  // a plain Level1 is no Unregistered
    EXPECT_EQ(go->GetComponent<Level1>(), plain);
}

TEST_F(ComponentLookup, MessageArgumentsCastPerDynamicType) {
    GameObject* receiver = GameObject::Create("Receiver");
    auto* toucher = receiver->AddComponent<Toucher>();
    GameObject* shapes = GameObject::Create("Shapes");
    Collider* box = shapes->AddComponent<BoxCollider>();
    Collider* sphere = shapes->AddComponent<SphereCollider>();
    Collider* capsule = shapes->AddComponent<CapsuleCollider>();
    Collider* mesh = shapes->AddComponent<MeshCollider>();
    // More dynamic types than the cast remembers, twice over, with non-colliders between.
    std::vector<Object*> args = {box, sphere, shapes, capsule, mesh, shapes->transform(), box, nullptr};
    // Lines up with args entry by entry: shapes is a GameObject and its transform is no Collider,
    // so both give null, as the null argument does.
    std::vector<Collider*> want = {box, sphere, nullptr, capsule, mesh, nullptr, box, nullptr};
    // The second round starts with whatever casts the first left remembered and must give the same
    // eight results.
    for (int round = 0; round < 2; ++round) {
        toucher->touched.clear();
        for (Object* a : args) receiver->SendMessage("Touch", a);
        EXPECT_EQ(toucher->touched, want) << "round " << round;
    }
}

TEST_F(ComponentLookup, ColliderFromUserDataNamesLiveCollidersOnly) {
    GameObject* go = GameObject::Create("G");
    Collider* sphere = go->AddComponent<SphereCollider>();
    Collider* box = go->AddComponent<BoxCollider>();
    EXPECT_EQ(Collider::FromUserData(sphere->GetInstanceID()), sphere);
    EXPECT_EQ(Collider::FromUserData(box->GetInstanceID()), box);
    // These ids belong to living objects, so finding the id is not enough: the object must also be
    // a Collider.
    EXPECT_EQ(Collider::FromUserData(go->GetInstanceID()), nullptr);
    EXPECT_EQ(Collider::FromUserData(go->transform()->GetInstanceID()), nullptr);
    // The id is read before the destruction, because box must not be dereferenced afterwards.
    const uint64_t gone = box->GetInstanceID();
    DestroyImmediate(box);
    EXPECT_EQ(Collider::FromUserData(gone), nullptr);
    EXPECT_EQ(Collider::FromUserData(0), nullptr);
}

}  // namespace
