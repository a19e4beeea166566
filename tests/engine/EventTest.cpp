/*
 * Checks an event whose listeners change the list, raise it again or throw during a raise.
 * Listeners are registered under an owner's address, which is also the key for removal.
 */
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "tests/support/TestEnv.h"

using engine::Event;

class Notifications : public dttest::DtTest {
protected:
    static inline Event<int> OnScore;
    // The static event outlives each test, while its listeners refer to that test's locals, so
    // they must not remain.
    ~Notifications() override { OnScore.Clear(); }
};

TEST_F(Notifications, ListenerRemovingItselfAndAnotherDuringARaise) {
    int a = 0, b = 0, c = 0, late = 0;
    int ownerA = 0, ownerB = 0, ownerC = 0, ownerLate = 0;
    OnScore.Add(&ownerA, [&](int v) {
        a += v;
        OnScore.Remove(&ownerA);
        OnScore.Remove(&ownerB);
        OnScore.Add(&ownerLate, [&](int) { ++late; });
    });
    OnScore.Add(&ownerB, [&](int v) { b += v; });
    OnScore.Add(&ownerC, [&](int v) { c += v; });
    OnScore.Raise(5);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0);  // removed before its turn
    EXPECT_EQ(c, 5);
    EXPECT_EQ(late, 0);  // added during the raise
    // Only ownerC and ownerLate are left: c goes from 5 to 6 and late from 0 to 1.
    OnScore.Raise(1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(late, 1);
}

TEST_F(Notifications, RaisesNestAndEmptinessIsVisible) {
    EXPECT_TRUE(OnScore.IsEmpty());
    std::vector<int> seen;
    int owner = 0;
    OnScore.Add(&owner, [&](int v) {
        seen.push_back(v);
        // Stops at 0, so Raise(2) runs three levels deep.
        if (v > 0) OnScore.Raise(v - 1);
    });
    EXPECT_FALSE(OnScore.IsEmpty());
    OnScore.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    OnScore.Remove(&owner);
    EXPECT_TRUE(OnScore.IsEmpty());
}

TEST_F(Notifications, AThrowingListenerIsLoggedAndTheRestStillRun) {
    int owner = 0, after = 0;
    OnScore.Add(&owner, [](int) { throw std::runtime_error("boom"); });
    // One owner may hold several listeners.
    OnScore.Add(&owner, [&](int) { ++after; });
    OnScore.Raise(1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(logs().ContainsSubstring("boom"));
}
