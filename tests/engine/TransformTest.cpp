#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class TransformMaths : public dttest::DtTest {};

TEST_F(TransformMaths, EulerComposesYawThenPitchThenRollAndReadsBackInRange) {
    struct Case {
        glm::vec3 in, expected;
    };
    const Case cases[] = {{{0, 90, 0}, {0, 90, 0}},
                          {{-30, 0, 0}, {330, 0, 0}},
                          {{10, -20, 30}, {10, 340, 30}},
                          {{0, 360, 0}, {0, 0, 0}},
                          {{45, 400, -10}, {45, 40, 350}}};
    for (const Case& c : cases) ExpectVec(Quaternion::ToEuler(Quaternion::Euler(c.in)), c.expected, 1e-2f);
    // Yaw 90 turns forward to +x; pitch 90 then looks down.
    ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectVec(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down);
    ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward);  // roll, then yaw
}

TEST_F(TransformMaths, DirectionsPointsAndParenting) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("C");
    child->transform()->SetPosition({10, 0, 2});
    child->transform()->SetParent(parent->transform(), true);
    ExpectVec(child->transform()->position(), {10, 0, 2});
    ExpectVec(child->transform()->localPosition(), {-1, 0, 0});
    ExpectVec(parent->transform()->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectVec(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectVec(parent->transform()->TransformDirection(Vector3::forward), Vector3::right);
    ExpectVec(parent->transform()->forward(), Vector3::right);
    ExpectVec(parent->transform()->right(), -Vector3::forward);

    child->transform()->SetParent(nullptr, false);  // keeps the local pose
    ExpectVec(child->transform()->position(), {-1, 0, 0});
}

TEST_F(TransformMaths, LookAtAndRotateAround) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetEulerAngles({0, 45, 0});
    t->LookAt(t->position());  // zero direction: unchanged
    ExpectVec(t->eulerAngles(), {0, 45, 0}, 1e-3f);
    t->LookAt(glm::vec3(0, 0, -5));
    ExpectVec(t->forward(), Vector3::back);
    t->SetPosition({1, 0, 0});
    t->RotateAround(glm::vec3(0), Vector3::up, 90);
    ExpectVec(t->position(), {0, 0, -1});
}

TEST_F(TransformMaths, MoveTowardsReturnsTheTargetExactlyWithinTheStep) {
    glm::vec3 target{1.f / 3.f, 0.7f, -0.1f};
    glm::vec3 p{0, 0, 0};
    int steps = 0;
    while (p != target && steps < 100) {
        p = Vector3::MoveTowards(p, target, 0.3f);
        ++steps;
    }
    EXPECT_EQ(p, target);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.f, 0.25f), 1.f);
}

TEST_F(TransformMaths, RotationHelpers) {
    ExpectVec(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up,
              Vector3::up);  // about y
    ExpectVec(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
    ExpectVec(Quaternion::FromToRotation(Vector3::right, Vector3::forward) * Vector3::right,
              Vector3::forward);
    ExpectVec(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::LookRotation(glm::vec3(0)), Quaternion::identity);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance({0, 3, 0}, {4, 0, 0}), 5.f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 30, 0)), 30.f, 1e-2f);
    ExpectVec(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.5f) * Vector3::forward,
              glm::normalize(glm::vec3(1, 0, 1)));
    ExpectVec(Vector3::Lerp({0, 0, 0}, {2, 0, 0}, 2.f), {2, 0, 0});
}

// The world matrix is kept between reads; every way of changing a pose up the chain shows at once.
TEST_F(TransformMaths, CachedWorldMatricesFollowEveryChange) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({0, 100, 0});
    Transform* t = c->transform();
    auto at = [&] { return glm::vec3(t->localToWorldMatrix()[3]); };
    ExpectVec(at(), {0, 0, 0});
    a->transform()->SetPosition({1, 0, 0});  // a grandparent's setter
    ExpectVec(at(), {1, 0, 0});
    b->transform()->SetLocalScale({2, 2, 2});
    t->SetLocalPosition({1, 0, 0});
    ExpectVec(at(), {3, 0, 0});
    // A content field written through its address (as loaders and copies do).
    const FieldInfo* f = Transform::StaticType().FindField("localPosition");
    ASSERT_NE(f, nullptr);
    *static_cast<glm::vec3*>(f->address(static_cast<Component*>(b->transform()))) = {0, 0, 5};
    ExpectVec(at(), {3, 0, 5});
    b->transform()->SetParent(other->transform(), false);  // a new parent
    ExpectVec(at(), {2, 100, 5});
    other->transform()->Rotate({0, 90, 0});
    ExpectVec(at(), {5, 100, -2});
    ExpectVec(t->position(), {5, 100, -2});
}

// The pose stamp moves with every change of a pose up the chain, by any way of setting it, and
// stays when a setter leaves the value as it was.
TEST_F(TransformMaths, PoseStampsMoveWithEveryChangeUpTheChain) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* other = GameObject::Create("Other");
    Transform* t = b->transform();
    const FieldInfo* scale = Transform::StaticType().FindField("localScale");
    ASSERT_NE(scale, nullptr);
    struct Way {
        const char* name;
        std::function<void()> set;
        bool moves;
    };
    const Way ways[] = {
        {"the same local position", [&] { t->SetLocalPosition(t->localPosition()); }, false},
        {"the same rotation", [&] { t->SetRotation(t->rotation()); }, false},
        {"a new local position",
         [&] {
             t->SetLocalPosition({1, 2, 3});
         },
         true},
        {"a new local rotation", [&] { t->SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, true},
        {"a new local scale",
         [&] {
             t->SetLocalScale({2, 2, 2});
         },
         true},
        {"a turn",
         [&] {
             t->Rotate({0, 0, 10});
         },
         true},
        {"a parent's position",
         [&] {
             a->transform()->SetPosition({5, 0, 0});
         },
         true},
        {"a parent's euler angles",
         [&] {
             a->transform()->SetLocalEulerAngles({0, 45, 0});
         },
         true},
        {"a field by address",
         [&] {
             *static_cast<glm::vec3*>(scale->address(static_cast<Component*>(t))) = {3, 3, 3};
         },
         true},
        {"a new parent", [&] { t->SetParent(other->transform(), false); }, true},
        {"the new parent's move",
         [&] {
             other->transform()->Translate({0, 1, 0});
         },
         true},
        {"the old parent's move",
         [&] {
             a->transform()->SetPosition({0, 0, 9});
         },
         false},
    };
    for (const Way& way : ways) {
        const uint64_t before = t->LatestPoseStamp();
        way.set();
        EXPECT_EQ(t->LatestPoseStamp() != before, way.moves) << way.name;
    }
    // A parent's change moves the latest stamp of the chain, not the child's own.
    const uint64_t own = t->PoseStamp();
    other->transform()->SetLocalScale({4, 4, 4});
    EXPECT_EQ(t->PoseStamp(), own);
    EXPECT_GT(t->LatestPoseStamp(), own);
}

// A transform's parent is its parent object's transform after every change of the hierarchy, and
// world poses follow the parent it holds (a replaced parent transform, a copy, a destroy).
TEST_F(TransformMaths, ParentFollowsEveryHierarchyChange) {
    std::function<void(const GameObject*)> expectLinked = [&](const GameObject* g) {
        const GameObject* p = g->parentObject();
        EXPECT_EQ(g->transform()->parent(), p ? p->transform() : nullptr) << g->name;
        for (const auto& c : g->childObjects()) expectLinked(c.get());
    };
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    GameObject* other = GameObject::Create("Other");
    expectLinked(a);
    c->transform()->SetParent(other->transform(), true);
    expectLinked(a);
    expectLinked(other);
    c->transform()->SetParent(nullptr, false);
    EXPECT_EQ(c->transform()->parent(), nullptr);
    c->transform()->SetParent(b->transform(), false);

    // A replaced transform in the middle: its own parent and its children's point at it.
    b->transform()->SetLocalPosition({0, 0, 1});
    ExpectVec(c->transform()->position(), {0, 0, 1});
    auto* panel = b->AddComponent<probes::PanelTransform>();
    ASSERT_NE(panel, nullptr);
    expectLinked(a);
    EXPECT_EQ(c->transform()->parent(), panel);
    panel->SetLocalPosition({0, 0, 2});
    ExpectVec(c->transform()->position(), {0, 0, 2});

    // A copy links its own objects; the original keeps its links.
    GameObject* copy = Instantiate(a);
    ASSERT_NE(copy, nullptr);
    expectLinked(copy);
    expectLinked(a);
    copy->transform()->SetPosition({5, 0, 0});
    ExpectVec(copy->transform()->GetChild(0)->GetChild(0)->position(), {5, 0, 2});
    ExpectVec(c->transform()->position(), {0, 0, 2});

    // A destroyed middle object takes its children; the rest keeps its links.
    GameObject* d = GameObject::Create("D", a->transform());
    Destroy(b);
    world.Step(0.02f);
    EXPECT_EQ(a->transform()->childCount(), 1);
    expectLinked(a);
    a->transform()->SetPosition({0, 3, 0});
    ExpectVec(d->transform()->position(), {0, 3, 0});
}

// The cache is trusted by stamp: a change by any writer reads back at once, and a pose written
// to the same values by address (a stamp, no change) reads back the same bits.
TEST_F(TransformMaths, StampedCacheReadsEveryWriterAndKeepsValuesOnAnEqualWrite) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    a->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 30));
    b->transform()->SetLocalPosition({0.1f, 0.2f, 0.3f});
    const glm::mat4 before = b->transform()->localToWorldMatrix();
    const uint64_t version = b->transform()->WorldVersion();
    const FieldInfo* rotation = Transform::StaticType().FindField("localRotation");
    ASSERT_NE(rotation, nullptr);
    // Each write takes the address anew, as loaders do (taking it stamps).
    auto rotationOfA = [&] {
        return static_cast<glm::quat*>(rotation->address(static_cast<Component*>(a->transform())));
    };
    *rotationOfA() = glm::quat(a->transform()->localRotation());
    EXPECT_NE(b->transform()->WorldVersion(), version);  // stamped: made again
    EXPECT_EQ(b->transform()->localToWorldMatrix(), before);
    {
        Transform::ReadScope reads;
        EXPECT_EQ(b->transform()->localToWorldMatrix(), before);
        EXPECT_EQ(b->transform()->WorldVersion(), b->transform()->WorldVersion());
    }
    *rotationOfA() = Quaternion::Euler(0, 90, 0);
    ExpectVec(b->transform()->position(), a->transform()->TransformPoint({0.1f, 0.2f, 0.3f}));
    ExpectVec(b->transform()->position(),
              glm::vec3(1, 2, 3) + Quaternion::Euler(0, 90, 0) * glm::vec3(0.1f, 0.2f, 0.3f));
}
