/*
 * Checks AnimationCurve numerically: Hermite evaluation between keys, wrap modes outside them, the
 * JSON form, and the Evaluate overload that takes a segment hint. The first two tests walk tables
 * of times and expected values, and a trace shows the time of a failing row. The last test uses
 * the plain Evaluate as the reference for the hinted one, so it proves agreement, not correct
 * values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>

#include "platform/engine/anim/AnimationCurve.h"
#include "tests/support/TestEnv.h"

using namespace engine;

class AnimationCurve_ : public dttest::DtTest {};

// Values worked out by hand from the Hermite basis h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s,
// h01 = -2s^3 + 3s^2, h11 = s^3 - s^2, with tangents scaled by the segment's length.
TEST_F(AnimationCurve_, HermiteSegmentsMatchHandValues) {
    struct Case {
        AnimationCurve curve;
        float t;
        float expected;
    };
    // Keys read time, value, in tangent, out tangent. In the three-key rows, t = 2 is halfway from
    // value 2 to 0 with flat tangents, giving 1, while t = 1 lands on the middle key and must
    // return exactly its value. No keys give 0; a single key gives its value at any time.
    const Case cases[] = {
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},    // h01(0.25)
        {AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},          // 0.140625 + 0.15625 - 0.046875
        {AnimationCurve({{0, 0, 0, 2}, {2, 0, 0, 0}}), 1.0f, 0.5f},  // m0 = 2 * 2, h10(0.5) = 0.125
        {AnimationCurve({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}), 2.0f, 1.0f},
        {AnimationCurve({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}), 1.0f, 2.0f},
        {AnimationCurve({{0, 1, 0, INFINITY}, {1, 3, 0, 0}}), 0.99f, 1.0f},  // stepped key holds
        {AnimationCurve(), 0.5f, 0.0f},
        {AnimationCurve({{2, 7, 0, 0}}), -4.0f, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5);
    }
}

TEST_F(AnimationCurve_, WrapModesBeforeAndAfterTheKeys) {
    struct Case {
        WrapMode pre, post;
        float t;
        float expected;
    };
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, 5.0f, 1.0f},
        {WrapMode::Clamp, WrapMode::Clamp, -1.0f, 0.0f},
        {WrapMode::Clamp, WrapMode::Loop, 1.25f, 0.15625f},
        {WrapMode::Clamp, WrapMode::Loop, 3.25f, 0.15625f},
        {WrapMode::Clamp, WrapMode::PingPong, 1.25f, 0.84375f},  // mirrored: curve(0.75)
        {WrapMode::Clamp, WrapMode::PingPong, 2.25f, 0.15625f},
        {WrapMode::Loop, WrapMode::Clamp, -0.25f, 0.84375f},
        {WrapMode::PingPong, WrapMode::Clamp, -0.25f, 0.15625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5);
    }
}

TEST_F(AnimationCurve_, JsonRoundTripAndBadKeysSkipped) {
    // Of four entries two survive: the one with a text time and the bare 7 are dropped. The
    // infinite tangent is written as text because JSON has no literal for it.
    auto j = nlohmann::json::parse(R"({"keys":[{"time":1,"value":1,"inTangent":0,"outTangent":0},
        {"time":0,"value":0,"outTangent":"inf"}, {"time":"x","value":2}, 7],
        "preWrapMode":"pingPong","postWrapMode":"sideways"})");
    AnimationCurve c = AnimationCurve::FromJson(j);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[0].time, 0.0f);  // sorted
    EXPECT_TRUE(std::isinf(c.keys()[0].outTangent));
    EXPECT_EQ(c.preWrapMode, WrapMode::PingPong);
    EXPECT_EQ(c.postWrapMode, WrapMode::Clamp);
    EXPECT_TRUE(logs().ContainsSubstring("skipped key"));

    AnimationCurve back = AnimationCurve::FromJson(c.ToJson());
    EXPECT_EQ(back.length(), 2);
    EXPECT_EQ(back.preWrapMode, WrapMode::PingPong);
    // The first key is stepped, so both sides hold 0 here. A tangent that came back as 0 would
    // give 0.5 instead.
    EXPECT_FLOAT_EQ(back.Evaluate(0.5f), c.Evaluate(0.5f));
    EXPECT_EQ(AnimationCurve::FromJson(nlohmann::json(3)).length(), 0);
}

TEST_F(AnimationCurve_, RememberedSegmentGivesTheSearchedValueWhereverTimeGoes) {
    AnimationCurve c({{0, 0, 0, 3}, {0.5f, 2, 1, -1}, {1.25f, -1, 0, 0}, {2, 4, 2, INFINITY}, {3, 1, 0, 0}});
    c.preWrapMode = WrapMode::Loop;
    c.postWrapMode = WrapMode::PingPong;
    // Forward in small steps, a jump back, past both ends, onto keys, and a stale hint.
    const float times[] = {0.f,   0.1f, 0.49f, 0.5f,  0.51f, 1.3f, 2.f,  2.99f, 3.f, 3.5f, 7.2f,
                           -0.4f, 0.2f, 2.5f,  1.25f, 1.24f, 0.f,  -5.f, 12.f,  NAN, 0.75f};
    uint16_t segment = 0;
    for (float t : times) {
        SCOPED_TRACE(t);
        const float searched = c.Evaluate(t);
        // Bits are compared because the list contains NAN, and a NaN result would never equal
        // itself as a float.
        EXPECT_EQ(std::bit_cast<uint32_t>(c.Evaluate(t, segment)), std::bit_cast<uint32_t>(searched));
    }
    // Five keys make four segments, so a hint of 4000 must be checked before it is used as an
    // index.
    uint16_t stale = 4000;
    EXPECT_EQ(c.Evaluate(0.3f, stale), c.Evaluate(0.3f));
    uint16_t empty = 3;
    EXPECT_EQ(AnimationCurve().Evaluate(1.f, empty), 0.f);
}
