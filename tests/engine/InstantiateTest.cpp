// Instantiate: registered fields copied whole (lists and records of plain values by assignment),
// references into the copied hierarchy remapped, others kept; many copies destroyed in one frame
// run their hooks in request order and leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;
using probes::Trace;
using Strings = std::vector<std::string>;

namespace {

enum class Mood { Calm, Angry };
ENGINE_ENUM(Mood, "Calm", "Angry")

struct Spot {
    // A reference beside a plain number: copying a Spot must remap the first when it points into
    // the copied hierarchy and take the second as it is.
    Ref<GameObject> _at;
    int _n = 0;
    static void Reflect(RecordBuilder<Spot>& r) { r.Field("_at", &Spot::_at).Field("_n", &Spot::_n); }
};

// Holds no reference at any depth, so a list of these reports hasRefs as false and needs no
// remapping.
struct Level {
    std::string _name;
    float _cost = 0;
    std::vector<int> _steps;
    static void Reflect(RecordBuilder<Level>& r) {
        r.Field("_name", &Level::_name).Field("_cost", &Level::_cost).Field("_steps", &Level::_steps);
    }
};

// One field for each way of copying: records without references, records with them, a single
// reference, a plain vector and an enum. Instantiate goes by what Reflect registers, so a new
// member needs its own Field call to reach the copy.
class Carrier : public Component {
    ENGINE_COMPONENT(Carrier, Component)
    static void Reflect(TypeBuilder<Carrier>& t) {
        t.Field("_levels", &Carrier::_levels)
            .Field("_spots", &Carrier::_spots)
            .Field("_outside", &Carrier::_outside)
            .Field("_scale", &Carrier::_scale)
            .Field("_kind", &Carrier::_kind);
    }
    std::vector<Level> _levels;
    std::vector<Spot> _spots;
    Ref<GameObject> _outside;
    glm::vec3 _scale{1, 1, 1};
    Mood _kind = Mood::Calm;
};

class Instantiate_ : public dttest::DtTest {
protected:
    // The probes' trace and hook are shared between tests, so Reset runs at both ends. The
    // destructor body runs before DtTest's own destructor.
    Instantiate_() { probes::Reset(); }
    ~Instantiate_() override { probes::Reset(); }
};

TEST_F(Instantiate_, ValuesAreCopiedWholeAndReferencesIntoTheCopyRemapped) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* other = GameObject::Create("Other");
    GameObject* gone = GameObject::Create("Gone");
    auto* c = root->AddComponent<Carrier>();
    c->_levels = {{"one", 1.5f, {1, 2}}, {"a name longer than a string keeps inline", 2.f, {}}};
    // The four targets are the four cases of remapping: inside the hierarchy, outside it, already
    // destroyed, and the copied root itself.
    c->_spots = {{child, 1}, {other, 2}, {gone, 3}, {root, 4}};
    c->_outside = other;
    c->_scale = {2, 3, 4};
    // Like the scale above, this differs from Carrier's default, so a field left out of the copy
    // would show.
    c->_kind = Mood::Angry;
    // Destroyed before the copy is made, so the handle in the third spot is already empty and must
    // stay empty in the copy.
    DestroyImmediate(gone);

    GameObject* copy = Instantiate(root);
    auto* cc = copy->GetComponent<Carrier>();
    ASSERT_NE(cc, nullptr);
    ASSERT_NE(cc, c);
    ASSERT_EQ(cc->_levels.size(), 2u);
    EXPECT_EQ(cc->_levels[0]._name, "one");
    EXPECT_EQ(cc->_levels[0]._cost, 1.5f);
    EXPECT_EQ(cc->_levels[0]._steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(cc->_levels[1]._name, "a name longer than a string keeps inline");
    ASSERT_EQ(cc->_spots.size(), 4u);
    // Compared with the copy's own child, not the original's: the reference moved along with the
    // hierarchy.
    EXPECT_EQ(cc->_spots[0]._at.Get(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(cc->_spots[1]._at.Get(), other);
    EXPECT_EQ(cc->_spots[2]._at.Get(), nullptr);
    EXPECT_EQ(cc->_spots[3]._at.Get(), copy);
    EXPECT_EQ(cc->_spots[3]._n, 4);
    EXPECT_EQ(cc->_outside.Get(), other);
    EXPECT_EQ(cc->_scale, glm::vec3(2, 3, 4));
    EXPECT_EQ(cc->_kind, Mood::Angry);
    // A deep copy: the copy's values are its own.
    cc->_levels[0]._name = "changed";
    cc->_levels[0]._steps.push_back(3);
    EXPECT_EQ(c->_levels[0]._name, "one");
    EXPECT_EQ(c->_levels[0]._steps.size(), 2u);
}

// podSize is the size of a kind that can be copied as raw bytes and 0 for the others. hasRefs
// passes upward, from a field to its record and from a record to a list of it.
TEST_F(Instantiate_, FieldKindsKnowWhetherTheyAreBytesOrHoldReferences) {
    EXPECT_EQ(OpsOf<float>().podSize, sizeof(float));
    EXPECT_EQ(OpsOf<glm::quat>().podSize, sizeof(glm::quat));
    EXPECT_EQ(OpsOf<Mood>().podSize, sizeof(Mood));
    EXPECT_EQ(OpsOf<std::string>().podSize, 0u);
    EXPECT_FALSE(OpsOf<std::string>().hasRefs);
    EXPECT_TRUE(OpsOf<Ref<GameObject>>().hasRefs);
    EXPECT_EQ(OpsOf<Ref<GameObject>>().podSize, 0u);
    EXPECT_FALSE(OpsOf<std::vector<Level>>().hasRefs);
    EXPECT_TRUE(OpsOf<std::vector<Spot>>().hasRefs);
    EXPECT_TRUE(OpsOf<Spot>().hasRefs);
    EXPECT_EQ(OpsOf<Spot>().podSize, 0u);  // trivially copyable, but its reference may be remapped
}

TEST_F(Instantiate_, ManyCopiesDestroyedInOneFrameRunTheirHooksInRequestOrder) {
    GameObject* original = GameObject::Create("T");
    original->AddComponent<Probe>();
    GameObject::Create("Part", original->transform())->AddComponent<Carrier>();
    // Copies of an inactive original start inactive, so the loop below can set a label before the
    // creation hooks run.
    original->SetActive(false);
    // Counted with the original in place, so equality at the end means that the copies took their
    // children and components with them.
    const size_t before = world.ObjectCount();
    std::vector<GameObject*> copies;
    std::vector<Ref<GameObject>> handles;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = Instantiate(original);
        g->GetComponent<Probe>()->_label = "c" + std::to_string(i);
        g->SetActive(true);
        copies.push_back(g);
        handles.emplace_back(g);
    }
    // One destroy hook takes a copy requested later with it at once.
    Probe::onHook = [&](Probe* p, const std::string& hook) {
        // Requests run from c199 downward, so c20 is still waiting when c150 is destroyed. Its own
        // later turn must then find nothing left to do.
        if (hook == "OnDestroy" && p->_label == "c150") DestroyImmediate(copies[20]);
    };
    Trace().clear();
    for (int i = 199; i >= 0; --i) Destroy(copies[size_t(i)]);
    world.Step(0.02f);

    // The order is c199 down to c150, then c20 out of turn, then c149 down to c0 without a second
    // c20.
    Strings expected;
    for (int i = 199; i >= 0; --i) {
        if (i == 20) continue;
        expected.push_back("c" + std::to_string(i) + ".OnDestroy");
        if (i == 150) expected.push_back("c20.OnDestroy");
    }
    EXPECT_EQ(probes::Only("OnDestroy"), expected);
    for (const auto& h : handles) EXPECT_FALSE(h);
    EXPECT_EQ(world.ObjectCount(), before);
}

}  // namespace
