// The start-up JSON reader gives what nlohmann's parser gives, for the game's content and for a
// table of edge cases; what it leaves to nlohmann is exactly the unusual input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/io/Files.h"
#include "platform/engine/io/JsonText.h"
#include "tests/support/JsonSame.h"

namespace {

using nlohmann::json;

json Theirs(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, false);
}

TEST(JsonText, EdgeCasesReadAsNlohmannReadsThem) {
    struct Case {
        std::string text;
        bool subset;  // read by the tokenizer itself
    };
    const std::vector<Case> cases = {
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", true},
        {" \t\r\n[ ] ", true},
        {"{}", true},
        {R"({"k": 1, "k": 2})", true},  // the later value wins
        {R"(["\"\\\/\b\f\n\r\t", "plain", ""])", true},
        {"[0, -0, 1, -1, 18446744073709551615, -9223372036854775808]", true},
        {"[18446744073709551616, -9223372036854775809]", true},  // too wide: floats
        {"[0.1, -2.5e-3, 1E+2, 1e5, 3.4028234663852886e38, 2.2250738585072014e-308]", true},
        {"[1e400]", false},   // overflow: nlohmann refuses
        {"[1e-400]", false},  // underflow: nlohmann keeps 0
        {R"(["\u00e9\ud83d\ude00"])", false},
        {"[\"caf\xC3\xA9\"]", false},
        {"\xEF\xBB\xBF{}", false},  // a byte-order mark
        {"[\"\xC3\"]", false},      // broken UTF-8
        {"[\"\\ud800\"]", false},   // a lone surrogate
        {"", false},
        {"   ", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[+1]", false},
        {"[-]", false},
        {"[1e]", false},
        {"tru", false},
        {"truex", false},
        {"[\"tab\tinside\"]", false},
        {"[\"\\x\"]", false},
        {"{} {}", false},
        {"[\"open", false},
        {"{\"a\":", false},
        {std::string(300, '[') + std::string(300, ']'), false},  // deeper than the tokenizer goes
        {std::string("[\"nul\0\"]", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        json subset;
        EXPECT_EQ(engine::ReadJsonSubset(c.text, subset), c.subset);
        const json ours = engine::ParseJson(c.text);
        const json theirs = Theirs(c.text);
        ASSERT_EQ(ours.is_discarded(), theirs.is_discarded());
        if (!theirs.is_discarded()) {
            EXPECT_TRUE(dttest::JsonSame(ours, theirs)) << ours.dump();
        }
        if (c.subset) {
            EXPECT_TRUE(dttest::JsonSame(subset, theirs));
        }
    }
}

TEST(JsonText, NumbersKeepNlohmannsKinds) {
    const json j = engine::ParseJson("[7, -7, 7.0, 1e2, 18446744073709551616]");
    ASSERT_TRUE(j.is_array());
    EXPECT_TRUE(j[0].is_number_unsigned());
    EXPECT_TRUE(j[1].is_number_integer() && !j[1].is_number_unsigned());
    EXPECT_TRUE(j[2].is_number_float());
    EXPECT_TRUE(j[3].is_number_float());
    EXPECT_TRUE(j[4].is_number_float());
    EXPECT_EQ(engine::ParseJson("[-0.0]")[0].get<double>(), 0.0);
    EXPECT_TRUE(std::signbit(engine::ParseJson("[-0.0]")[0].get<double>()));
}

// Every scene, template, animator and data file the game ships: read by the tokenizer itself (the
// fast path start-up relies on) and the same document nlohmann reads.
TEST(JsonText, TheGamesContentIsReadByTheTokenizerAsNlohmannReadsIt) {
    int files = 0;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(DT_SOURCE_DIR) + "/content")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        std::optional<std::string> text = engine::Files::ReadAllText(e.path().string());
        ASSERT_TRUE(text);
        json ours;
        EXPECT_TRUE(engine::ReadJsonSubset(*text, ours));
        EXPECT_TRUE(dttest::JsonSame(ours, Theirs(*text)));
        ++files;
    }
    EXPECT_GT(files, 50);
}

}  // namespace
