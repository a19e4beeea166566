#include "platform/sdk/LocalNotifications.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class LocalNotifications_ : public sdktest::SdkTest {
protected:
    LocalNotifications& ln = LocalNotifications::Instance();
    const Rgba8 kRed{255, 68, 68, 255};

    void SendReminder(int id, int64_t delay, const std::string& text) {
        // The three flags are sound, vibrate and lights, in that order; mixed values let the first
        // test notice a swap with vibrate.
        ln.Send(id, delay, "Orvanta", text, kRed, true, false, true, "", NotificationExecuteMode::Inexact);
    }
};

TEST_F(LocalNotifications_, ScheduledNotificationsAreListedInTheLocalFile) {
    ln.Initialise();
    SendReminder(1, 86400, "Crime is rising, we need you to stop it!");
    SendReminder(50123, 600, "Your upgrade is now ready for use!");
    auto listed = LocalNotifications::ReadList();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, 1);
    EXPECT_EQ(listed[0].title, "Orvanta");
    EXPECT_EQ(listed[0].text, "Crime is rising, we need you to stop it!");
    EXPECT_EQ(listed[0].backgroundColor, kRed);
    EXPECT_TRUE(listed[0].sound);
    EXPECT_FALSE(listed[0].vibrate);
    EXPECT_TRUE(listed[0].lights);
    EXPECT_EQ(listed[0].mode, NotificationExecuteMode::Inexact);
    // The fire time is the present plus the delay in microseconds: 86400 * 1000000 is 86400000000,
    // too large for 32 bits, hence the LL suffix.
    EXPECT_EQ(listed[0].fireAtUnixMicros, dttest::TestEnv::kDefaultNowUnixMicros + 86400LL * 1000000);
    EXPECT_EQ(listed[1].id, 50123);
    EXPECT_EQ(ln.Calls().Count("Send"), 2);
}

TEST_F(LocalNotifications_, ACancelledNotificationIsGoneFromTheListedFile) {
    ln.Initialise();
    SendReminder(0, 291, "Time to get back to action now");
    SendReminder(2, 259200, "Come back to the action right now!");
    ln.Cancel(0);
    ln.Cancel(77);  // never scheduled: nothing happens
    auto listed = LocalNotifications::ReadList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, 2);
    EXPECT_FALSE(ln.IsScheduled(0));
    EXPECT_TRUE(ln.Calls().Has("Cancel", {"0"}));
}

TEST_F(LocalNotifications_, TheSameIdReplacesTheEarlierNotification) {
    ln.Initialise();
    SendReminder(3, 100, "first");
    SendReminder(3, 200, "second");
    auto listed = LocalNotifications::ReadList();
    // The second send overwrites the entry with id 3, so text and delay both come from it.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].text, "second");
    EXPECT_EQ(listed[0].delaySeconds, 200);
}

TEST_F(LocalNotifications_, ANewRunKeepsWhatIsStillDueAndDropsWhatWasDelivered) {
    ln.Initialise();
    SendReminder(0, 60, "soon");
    SendReminder(4, 2592000, "later");
    ln.Reset();
    // After 120 seconds the 60 second reminder is past due, while the one set for 2592000 seconds,
    // or 30 days, is still waiting.
    engine::Clock::Advance(120LL * 1000000);
    ln.Initialise();
    ASSERT_EQ(ln.Scheduled().size(), 1u);
    EXPECT_EQ(ln.Scheduled()[0].id, 4);
    // The list file must lose the delivered entry too, not just the schedule in memory.
    EXPECT_EQ(LocalNotifications::ReadList().size(), 1u);
}

TEST_F(LocalNotifications_, BadInputIsBoundedAndLogged) {
    { std::ofstream(LocalNotifications::ListPath()) << R"({"scheduled": [{"id": "x"}, 5]})"; }
    ln.Initialise();
    // One entry has text for its id and the other is a bare number; both are skipped without
    // stopping initialisation.
    EXPECT_TRUE(ln.Scheduled().empty());
    EXPECT_TRUE(logs().ContainsSubstring("malformed entry"));
    SendReminder(1, -30, "negative delay");
    // A delay of -30 is raised to 0 and the reminder is still scheduled.
    EXPECT_EQ(ln.Scheduled()[0].delaySeconds, 0);
    EXPECT_TRUE(logs().ContainsSubstring("out of range, clamped"));
}

}  // namespace
