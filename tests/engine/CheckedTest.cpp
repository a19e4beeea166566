// Checked index and number reads: a bad query gives null or false and one log line that names the
// query and the calling line.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/engine/Checked.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
class Checked : public dttest::DtTest {};
}  // namespace

TEST_F(Checked, IndexInsideTheListGivesTheElementAndNoLine) {
    std::vector<int> list{10, 20, 30};
    const std::vector<int>& view = list;
    ASSERT_NE(CheckedAt(list, 2, "list"), nullptr);
    EXPECT_EQ(*CheckedAt(list, 0, "list"), 10);
    // The pointer leads to the element in the list itself, not to a copy, and does so through a
    // const view too.
    EXPECT_EQ(CheckedAt(view, 2, "list"), &list[2]);
    EXPECT_TRUE(logs().Lines().empty());
}

TEST_F(Checked, IndexOutsideTheListIsNullAndLogsTheCallingLine) {
    std::vector<std::string> list{"a", "b"};
    const struct {
        int index;
        const char* text;
    } cases[] = {{-1, "names: index -1 outside 0..1"},
                 {2, "names: index 2 outside 0..1"},
                 {INT_MAX, "names: index 2147483647 outside 0..1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        logs().Clear();
        // The call has to stay on the very next line: the log names the line of the call, and this
        // computes it as one further down.
        const int line = __LINE__ + 1;
        EXPECT_EQ(CheckedAt(list, c.index, "names"), nullptr);
        EXPECT_TRUE(logs().Contains(std::string(c.text) + " (CheckedTest.cpp:" + std::to_string(line) + ")"));
        EXPECT_EQ(logs().Lines().size(), 1u);
    }
    std::vector<int> empty;
    // With no elements the last index is 0 - 1, hence the range 0..-1 in the text.
    EXPECT_EQ(CheckedAt(empty, 0, "empty"), nullptr);
    EXPECT_TRUE(logs().ContainsPrefix("empty: index 0 outside 0..-1 (CheckedTest.cpp:"));
}

TEST_F(Checked, TextThatIsNotAWholeNumberIsFalseZeroAndLogged) {
    int out = 7;
    EXPECT_TRUE(CheckedParseInt("-42", out, "cost"));
    EXPECT_EQ(out, -42);
    EXPECT_TRUE(logs().Lines().empty());
    // The last text is all digits but exceeds INT_MAX (2147483647), so overflow is refused like
    // any other bad text.
    for (const char* bad : {"", "1.5", "12a", "99999999999"}) {
        SCOPED_TRACE(bad);
        logs().Clear();
        // Starting from 7 shows that a failed parse writes 0 and does not leave the old value
        // standing.
        out = 7;
        const int line = __LINE__ + 1;
        EXPECT_FALSE(CheckedParseInt(bad, out, "cost"));
        EXPECT_EQ(out, 0);
        EXPECT_TRUE(
            logs().Contains(fmt::format("cost: '{}' is not a whole number (CheckedTest.cpp:{})", bad, line)));
    }
}
