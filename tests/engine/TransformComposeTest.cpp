/*
 * Checks that a child's world pose comes out right from its parent's pose, first in the bare
 * arithmetic and then through chains of live objects. The arithmetic part gives the same inputs to
 * the scalar and the four-lane composer and compares the results byte by byte. The chain tests
 * change a pose near the top, through setters or by field address, and read it back from the
 * bottom. Reads inside and outside a read scope must agree, so a result kept from an earlier read
 * may not outlive a change above it.
 */
#include "platform/engine/TransformCompose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Receives the result of one composition; both composers write straight into its four fields.
struct Pose {
    glm::mat4 world{1.0f};
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

// Compares memory, not values: two NaNs with the same bits are equal here, while 0 and -0 differ,
// which is the reverse of what == says. T must have no padding bytes, as holds for the float
// vectors, quaternions and matrices passed in.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The parent is given both as a matrix and as a separate rotation and scale, and the two should
// describe the same pose where a case is meant to be realistic.
struct Case {
    const char* what;
    glm::mat4 parentWorld;
    glm::quat parentRotation;
    glm::vec3 parentScale, position;
    glm::quat rotation;
    glm::vec3 scale;
};

// Scales the columns of the rotation and puts the position in the last column, so a point is
// scaled, then turned, then moved. With no rotation, scale (2, 3, 4) and position (1, 2, 3), the
// point (1, 1, 1) goes to (3, 5, 7).
glm::mat4 Affine(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return glm::mat4(glm::vec4(r[0] * s.x, 0), glm::vec4(r[1] * s.y, 0), glm::vec4(r[2] * s.z, 0),
                     glm::vec4(p, 1));
}

}  // namespace

// The four-lane composition gives the very bits of the glm arithmetic it stands for.
TEST(TransformCompose, FourLanesGiveTheBitsOfTheScalarArithmetic) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "no four-lane path on this target";
#else
    // The product of two big values is 1e60, far above the float limit of about 3.4e38, so it
    // becomes infinite and later sums can give NaN. The tiny value is the smallest positive float,
    // and its product with itself rounds to zero.
    const float big = 1e30f, tiny = std::numeric_limits<float>::denorm_min();
    // These are inputs where a different order of operations or a lost sign would show in the
    // bits. In the huge rotation, 3e19 times 3e19 is 9e38, so even the product of two components
    // overflows.
    std::vector<Case> cases = {
        {"identity", glm::mat4(1), {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
        {"negative zeros",
         glm::mat4(1),
         {1, -0.f, 0, -0.f},
         {-0.f, 1, 1},
         {-0.f, 0, -0.f},
         {-1, 0, -0.f, 0},
         {1, -0.f, 1}},
        {"a zero rotation",
         Affine({1, 2, 3}, {1, 0, 0, 0}, {1, 1, 1}),
         {1, 0, 0, 0},
         {1, 1, 1},
         {1, 1, 1},
         {0, 0, 0, 0},
         {1, 1, 1}},
        {"overflowing",
         Affine({big, -big, big}, glm::normalize(glm::quat(0.3f, 0.5f, -0.1f, 0.8f)), {big, big, 1}),
         glm::normalize(glm::quat(0.3f, 0.5f, -0.1f, 0.8f)),
         {big, big, 1},
         {big, big, -big},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {big, 2, 3}},
        {"denormals",
         Affine({tiny, 0, tiny}, {1, 0, 0, 0}, {tiny, 1, 1}),
         {1, 0, 0, 0},
         {tiny, 1, 1},
         {tiny, tiny, 0},
         {tiny, 0, 0, 1},
         {tiny, 1, tiny}},
        {"a huge rotation",
         glm::mat4(1),
         {1, 0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {3e19f, 3e19f, 3e19f, 3e19f},
         {1, 1, 1}},
    };
    // The fixed seed repeats the same sequence on each run. The order in which constructor
    // arguments draw from it is up to the compiler, so another compiler may build other cases.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-4.f, 4.f);
    for (int i = 0; i < 2000; ++i) {
        const glm::quat pr = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
        const glm::vec3 ps(u(rng), u(rng), u(rng));
        // A written local rotation need not be unit (content data, blends).
        cases.push_back({"random",
                         Affine({u(rng), u(rng), u(rng)}, pr, ps),
                         pr,
                         ps,
                         {u(rng) * 10, u(rng), u(rng) * 0.1f},
                         glm::quat(u(rng), u(rng), u(rng), u(rng)),
                         {u(rng), u(rng), u(rng)}});
    }
    for (const Case& c : cases) {
        Pose scalar, lanes;
        detail::ComposeScalar(c.parentWorld, c.parentRotation, c.parentScale, c.position, c.rotation, c.scale,
                              {scalar.world, scalar.position, scalar.rotation, scalar.scale});
        detail::ComposeSse(c.parentWorld, c.parentRotation, c.parentScale, c.position, c.rotation, c.scale,
                           {lanes.world, lanes.position, lanes.rotation, lanes.scale});
        // Stops at the first difference and names its case; the generated cases all share the name
        // random.
        ASSERT_TRUE(SameBits(scalar.world, lanes.world)) << c.what;
        ASSERT_TRUE(SameBits(scalar.position, lanes.position)) << c.what;
        ASSERT_TRUE(SameBits(scalar.rotation, lanes.rotation)) << c.what;
        ASSERT_TRUE(SameBits(scalar.scale, lanes.scale)) << c.what;
    }
#endif
}

class TransformChain : public dttest::DtTest {};

// A chain deeper than the check's stack of parents reads the same poses in and out of a read
// scope, and a change high up reaches the bottom.
TEST_F(TransformChain, DeepChainsReadTheirPosesInAndOutOfReadScopes) {
    constexpr int kDepth = 75;
    std::vector<GameObject*> chain{GameObject::Create("Link0")};
    for (int i = 1; i < kDepth; ++i)
        chain.push_back(GameObject::Create("Link" + std::to_string(i), chain.back()->transform()));
    for (GameObject* g : chain) g->transform()->SetLocalPosition({1, 0, 0});
    Transform* bottom = chain.back()->transform();
    // The root was moved by one as well, so 75 links of one unit put the bottom at x = 75.
    EXPECT_NEAR(bottom->position().x, float(kDepth), 1e-3f);
    chain[0]->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    glm::vec3 inScope;
    {
        Transform::ReadScope reads;
        // The later read of the bottom then climbs into parents already looked at in this scope.
        // This value is overwritten on purpose, as only the bottom's pose is compared.
        inScope = chain[kDepth / 2]->transform()->position();  // half the chain checked first
        inScope = bottom->position();
        EXPECT_EQ(bottom->position(), inScope);
    }
    EXPECT_EQ(bottom->position(), inScope);
    // The root keeps its place and turns the rest: each link's step along x runs along -z.
    EXPECT_NEAR(inScope.x, 1.f, 1e-3f);
    // The 74 links below the root each add one unit along -z.
    EXPECT_NEAR(inScope.z, -float(kDepth - 1), 1e-3f);
    // Scaling link 40 leaves it in place and doubles the steps below it: 40 links of 1 and 34
    // links of 2 put the bottom at z = -108.
    chain[40]->transform()->SetLocalScale({2, 2, 2});
    {
        Transform::ReadScope reads;
        EXPECT_NEAR(bottom->position().z, -(40.f + 2.f * float(kDepth - 41)), 1e-3f);
    }
}

// The three world values read in one look are those read one by one.
TEST_F(TransformChain, WorldPoseInOneLookMatchesTheSingleReads) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    // A turned parent with uneven scale and a turned child make position, rotation and scale all
    // depend on the parent.
    a->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 30));
    a->transform()->SetLocalScale({2, 3, 4});
    b->transform()->SetLocalPosition({0.5f, -1, 2});
    b->transform()->SetLocalRotation(Quaternion::Euler(-40, 5, 70));
    glm::vec3 p, s;
    glm::quat q;
    b->transform()->GetWorldPose(p, q, s);
    EXPECT_TRUE(SameBits(p, b->transform()->position()));
    EXPECT_TRUE(SameBits(q, b->transform()->rotation()));
    EXPECT_TRUE(SameBits(s, b->transform()->lossyScale()));
}

// A pose that is not finite spreads down the chain as not finite and leaves nothing behind once
// it is finite again.
TEST_F(TransformChain, NonFinitePosesSpreadDownAndRecover) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    b->transform()->SetLocalPosition({1, 0, 0});
    c->transform()->SetLocalPosition({0, 1, 0});
    // One pose for the top object in which a single part is not finite and the others are neutral.
    struct Bad {
        const char* what;
        glm::vec3 position, scale;
        glm::quat rotation;
    };
    const Bad bad[] = {
        {"NaN position", {nan, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}},
        {"infinite scale", {0, 0, 0}, {1, inf, 1}, {1, 0, 0, 0}},
        {"NaN rotation", {0, 0, 0}, {1, 1, 1}, {nan, 0, 0, 0}},
    };
    for (const Bad& x : bad) {
        // Position and scale go in through setters and the rotation through its field address, so
        // the change must be noticed by both routes.
        a->transform()->SetLocalPosition(x.position);
        a->transform()->SetLocalScale(x.scale);
        *static_cast<glm::quat*>(Transform::StaticType()
                                     .FindField("localRotation")
                                     ->address(static_cast<Component*>(a->transform()))) = x.rotation;
        // This read comes before the repair, so that a non-finite result has been worked out and
        // could be kept by mistake.
        const glm::mat4 m = c->transform()->localToWorldMatrix();
        bool finite = true;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) finite = finite && std::isfinite(m[i][j]);
        EXPECT_FALSE(finite) << x.what;
        // The three offsets (0, 0, 5), (1, 0, 0) and (0, 1, 0) add up to exactly (1, 1, 5), so the
        // comparison needs no tolerance.
        a->transform()->SetLocalPosition({0, 0, 5});
        a->transform()->SetLocalScale({1, 1, 1});
        a->transform()->SetLocalRotation(Quaternion::identity);
        Transform::ReadScope reads;
        EXPECT_EQ(c->transform()->position(), glm::vec3(1, 1, 5)) << x.what;
        EXPECT_EQ(glm::vec3(c->transform()->localToWorldMatrix()[3]), glm::vec3(1, 1, 5)) << x.what;
    }
}
