/*
 * Feeds raw key, touch and pointer events to the static Input class and checks what its queries
 * then report. Events wait in Input until BeginFrame turns them into the state of the new frame,
 * so a test sends events, calls BeginFrame and only then asks. A key or finger takes one phase
 * change per frame, and a further one is held for the next. Input's state is static and shared by
 * the tests, which is why the fixture resets it before and after each of them. The last test
 * reaches BeginFrame through ServicePump instead of calling it.
 */
#include <gtest/gtest.h>

#include "platform/engine/ServicePump.h"
#include "platform/engine/input/Input.h"
#include "tests/support/TestEnv.h"

using namespace engine;

class Input_ : public dttest::DtTest {
protected:
    void SetUp() override { Input::Reset(); }
    // Runs after tests that did not call Install too, so Unregister has to accept a name that was
    // not registered.
    void TearDown() override {
        ServicePump::Unregister("input");
        Input::Reset();
    }
};

TEST_F(Input_, KeyDownHeldUpAcrossFrames) {
    Input::PressKey(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the frame begins
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::ReleaseKey(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

// A tap shorter than a frame must not get lost: Escape goes down in the first frame and up in the
// second. Only Escape's release waits; the Space press queued after it still lands in the first
// frame.
TEST_F(Input_, PressAndReleaseBetweenTwoFramesAreSeenOnTwoFrames) {
    Input::PressKey(KeyCode::Escape);
    Input::ReleaseKey(KeyCode::Escape);
    Input::PressKey(KeyCode::Space);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(Input_, TouchPhasesAndDeltas) {
    Input::TouchDown(3, {10, 10});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.deltaPosition, glm::vec2(0, 0));

    Input::TouchMove(3, {12, 10});
    Input::TouchMove(3, {15, 11});  // moves within one frame add up
    Input::BeginFrame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Measured from the last frame's position (10, 10) to the final move (15, 11), which is 2 + 3
    // across and 0 + 1 down.
    EXPECT_EQ(t.deltaPosition, glm::vec2(5, 1));
    EXPECT_EQ(t.position, glm::vec2(15, 11));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::TouchUp(3, {15, 11});
    Input::TouchDown(4, {1, 1});
    Input::TouchCancel(4);  // a second phase change of finger 4 waits a frame
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 3 left the list after its Ended frame, so finger 4 moved from index 1 to 0. Follow a
    // touch by fingerId, not by index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Input_, MouseActsAsFingerZeroAndDrivesThePointerAxes) {
    Input::PointerDown({100, 50});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::PointerMove({120, 40});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, -10));
    // The axes give a tenth of the frame's pointer movement: 20 becomes 2.0 and -10 becomes -1.0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(120, 40, 0));

    Input::PointerUp({120, 40});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // An unknown axis name reads as zero and leaves a log line instead of failing.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_TRUE(logs().ContainsSubstring("axis Jump"));
}

TEST_F(Input_, MultiTouchSwitchAndOutOfRangeTouch) {
    Input::TouchDown(1, {1, 1});
    Input::TouchDown(2, {2, 2});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    Input::multiTouchEnabled = false;
    // The switch is read at the query, so the count drops from 2 to 1 without another BeginFrame.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    Touch none = Input::GetTouch(1);
    // The default touch has finger id 0, which the mouse uses as well, so the id alone does not
    // tell a missing touch from a real one.
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(logs().ContainsSubstring("out of range"));
    Input::TouchDown(-5, {0, 0});
    EXPECT_TRUE(logs().ContainsSubstring("finger id -5"));
}

TEST_F(Input_, InstallRunsBeginFrameFirstInTheServicePump) {
    Input::Install();
    bool sawKey = false;
    ServicePump::Register("probe", 0, [&] { sawKey = Input::GetKeyDown(KeyCode::Escape); });
    Input::PressKey(KeyCode::Escape);
    ServicePump::RunAll();
    // The probe writes to the local sawKey by reference, so it must leave the pump before this
    // test returns.
    ServicePump::Unregister("probe");
    EXPECT_TRUE(sawKey);
}
