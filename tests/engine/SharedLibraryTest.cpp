// SharedLibrary: a library opened by name when first needed, its functions bound by name; a
// missing library or function is an answer with its reason, never a crash.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/app/SharedLibrary.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
class SharedLibrary_ : public dttest::DtTest {};
}  // namespace

TEST_F(SharedLibrary_, OpensTheFirstNameThatLoadsAndBindsItsFunctions) {
    SharedLibrary lib;
    ASSERT_TRUE(lib.Open({"libdt-no-such-library.so.1", "libc.so.6"})) << lib.error();
    EXPECT_EQ(lib.name(), "libc.so.6");
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(lib.Bind(length, "strlen"));
    EXPECT_EQ(length("start-up"), 8u);

    EXPECT_FALSE(lib.Bind(length, "dt_no_such_function"));
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(lib.error().find("dt_no_such_function"), std::string::npos) << lib.error();
}

TEST_F(SharedLibrary_, AMissingLibraryGivesEveryNamesReason) {
    SharedLibrary lib;
    EXPECT_FALSE(lib.Open({"libdt-missing-a.so", "libdt-missing-b.so"}));
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_NE(lib.error().find("libdt-missing-a.so"), std::string::npos) << lib.error();
    EXPECT_NE(lib.error().find("libdt-missing-b.so"), std::string::npos) << lib.error();
    void (*fn)() = nullptr;
    EXPECT_FALSE(lib.Bind(fn, "anything"));
}

// The engine's tests never link FreeType: opening it adds it (and what it needs) to the count.
TEST_F(SharedLibrary_, LoadedCountSeesALibraryOpenedLater) {
    const int before = SharedLibrary::LoadedCount();
    EXPECT_GT(before, 0);
    SharedLibrary lib;
    if (!lib.Open({"libfreetype.so.6"})) GTEST_SKIP() << lib.error();
    EXPECT_GT(SharedLibrary::LoadedCount(), before);
}
