// LayerCheck: every project include goes downward through the layer table. A small tree written by
// the test shows what is reported; the real tree with the table the build wrote must pass.
#include "tools/layer-check/LayerCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using layercheck::Table;

namespace {

// Rows are name, folder, then direct deps, and the # row is skipped. dt::third_party appears as a
// dep but has no row of its own.
constexpr const char* kTable = R"(# name folder deps
dt_engine platform/engine dt::third_party
dt_lumaro core/lumaro dt_engine
dt_core core dt_lumaro
dt_data data dt_core
)";

class LayerCheck : public ::testing::Test {
protected:
    dttest::TestEnv env;
    // Must stay declared after env: members are initialized in declaration order, and this
    // initializer reads env.
    fs::path root = fs::path(env.DataDir()) / "tree";

    // An ofstream doesn't create folders, so the parents are made first. The temporary stream
    // closes at the end of its statement, so the text is on disk before Check reads the tree.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    // For tables that must be free of errors. errors.front() is evaluated only when the
    // expectation fails, so it never runs on an empty vector.
    Table Parse(const std::string& text) {
        std::vector<std::string> errors;
        Table t = Table::Parse(text, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return t;
    }
    // The fixture: a lower folder including a higher one, lumaro including the game's core, a
    // library including the app, and includes that are fine.
    void WriteTree() {
        Write("platform/engine/Log.h", "#pragma once\n");
        Write("platform/engine/Bad.cpp", "#include <vector>\n#include \"data/Store.h\"\n");
        Write("core/lumaro/Screen.h", "#pragma once\n#include \"platform/engine/Log.h\"\n");
        Write("core/lumaro/Screen.cpp", "#include \"core/lumaro/Screen.h\"\n  #  include \"core/Game.h\"\n");
        // Written relative to core/, this means core/lumaro/Screen.h, which dt_core may use.
        Write("core/Game.h", "#pragma once\n#include \"lumaro/Screen.h\"\n");
        // None of these three lines may be reported: a commented-out include, a path that matches
        // no file in the tree, and an angle include within the same library.
        Write("core/Quiet.cpp",
              "// #include \"data/Store.h\"\n#include \"missing/Thing.h\"\n#include <core/Game.h>\n");
        Write("data/Store.h", "#pragma once\n#include \"core/Game.h\"\n#include \"platform/engine/Log.h\"\n");
        Write("data/Store.cpp", "#include \"Store.h\"\n#include \"../app/Main.h\"\n");
        Write("app/Main.h", "#include \"data/Store.h\"\n#include \"core/Game.h\"\n");
    }
};

TEST_F(LayerCheck, ReportsEachWrongWayIncludeOfATree) {
    WriteTree();
    layercheck::Report report = layercheck::Check(root, Parse(kTable));
    std::vector<std::pair<std::string, int>> found;
    for (const auto& v : report.violations) found.emplace_back(v.file, v.line);
    // Violations are expected in path order, not in the order WriteTree wrote the files, and line
    // numbers count from 1.
    EXPECT_EQ(found,
              (std::vector<std::pair<std::string, int>>{
                  {"core/lumaro/Screen.cpp", 2}, {"data/Store.cpp", 2}, {"platform/engine/Bad.cpp", 2}}));
    EXPECT_EQ(report.files, 8);  // app/ is on top and not checked
}

TEST_F(LayerCheck, EachLineNamesTheFileTheIncludeAndBothLibraries) {
    WriteTree();
    layercheck::Report report = layercheck::Check(root, Parse(kTable));
    // Fatal on purpose, since the indexing below needs three entries.
    ASSERT_EQ(report.violations.size(), 3u);
    EXPECT_EQ(
        report.violations[0].message,
        "core/lumaro/Screen.cpp:2: dt_lumaro (core/lumaro) includes core/Game.h of dt_core (core), which is "
        "not below it; dt_lumaro uses dt_engine");
    // The source says "../app/Main.h"; the message gives the path resolved from the tree's root.
    EXPECT_EQ(report.violations[1].message,
              "data/Store.cpp:2: dt_data (data) includes app/Main.h, which belongs to no library");
    EXPECT_EQ(
        report.violations[2].message,
        "platform/engine/Bad.cpp:2: dt_engine (platform/engine) includes data/Store.h of dt_data (data), "
        "which is not below it; dt_engine uses dt::third_party");
}

TEST_F(LayerCheck, TableReachesThroughDepsAndFindsTheInnermostFolder) {
    Table t = Parse(kTable);
    // Both core and core/lumaro contain this path, and the longer folder wins.
    EXPECT_EQ(t.Owner("core/lumaro/Screen.h")->name, "dt_lumaro");
    EXPECT_EQ(t.Owner("core/Game.h")->name, "dt_core");
    // A folder matches by whole path parts, so the shared prefix "core" is not enough.
    EXPECT_EQ(t.Owner("corex/Game.h"), nullptr);
    EXPECT_EQ(t.Owner("app/Main.h"), nullptr);
    // The set holds the library itself and what its deps reach: dt_data to dt_core to dt_lumaro to
    // dt_engine. dt::third_party, having no row, is left out.
    EXPECT_EQ(t.Owner("data/Store.h")->allowed,
              (std::set<std::string>{"dt_data", "dt_core", "dt_lumaro", "dt_engine"}));
    EXPECT_TRUE(t.Loops().empty());
}

TEST_F(LayerCheck, TableErrorsAndLoopsAreReported) {
    std::vector<std::string> errors;
    Table t = Table::Parse("a one b\nb two a\nc\nd one\n", errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"table line 3: needs a name and a folder",
                                                "table line 4: d (one) repeats a name or folder"}));
    EXPECT_EQ(t.Loops(), (std::vector<std::string>{"a <-> b"}));
}

TEST_F(LayerCheck, TheRealTreePassesTheTableTheBuildWrote) {
    std::ifstream in(fs::path(DT_BINARY_DIR) / "layers.txt");
    ASSERT_TRUE(in) << "the build writes layers.txt into its folder";
    std::stringstream text;
    text << in.rdbuf();
    Table t = Parse(text.str());
    EXPECT_TRUE(t.Loops().empty());
    // The framework is a layer of its own below the game's core; the record reader needs no engine.
    const auto* lumaro = t.Owner("core/lumaro/UIScreen.h");
    ASSERT_NE(lumaro, nullptr);
    EXPECT_FALSE(lumaro->allowed.contains("dt_core"));
    EXPECT_TRUE(t.Owner("core/SoundManager.h")->allowed.contains(lumaro->name));
    EXPECT_FALSE(t.Owner("platform/nrbf/Reader.h")->allowed.contains("dt_engine"));

    layercheck::Report report = layercheck::Check(DT_SOURCE_DIR, t);
    for (const auto& v : report.violations) ADD_FAILURE() << v.message;
    // Without this, a scan that found no files would pass with no violations.
    EXPECT_GT(report.files, 100);
}

}  // namespace
