// The built game starts without the stacks it opens itself when first needed: the window, OpenGL,
// FreeType and sound output (platform/render/WindowLibraries.h), curl (CurlLibrary.h), and none of
// SQLite, libcrypto or libpng as shared libraries (linked from their static archives).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestEnv.h"

namespace {

class DorvanStartUp : public dttest::DtTest {
protected:
    const std::string dorvan = std::string(DT_BINARY_DIR) + "/app/dorvan";

    // The command's stdout and stderr, and its exit code.
    static int Run(const std::string& command, std::string& output) {
        FILE* p = ::popen((command + " 2>&1").c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
        return ::pclose(p);
    }
};

TEST_F(DorvanStartUp, LinksNoneOfTheLibrariesItOpensWhenFirstNeeded) {
    ASSERT_TRUE(std::filesystem::exists(dorvan)) << dorvan << " was not built";
    std::string libs;
    ASSERT_EQ(Run("ldd '" + dorvan + "'", libs), 0) << libs;
    for (const char* name : {"libSDL2", "libGL", "libOpenGL", "libfreetype", "libcurl", "libssl", "libcrypto",
                             "libsqlite3", "libpng", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_EQ(libs.find(name), std::string::npos) << name << " is linked:\n" << libs;
}

// The developer setting dev.exit_at_main_home ends a headless run on the main home screen's first
// frame with a line of its frames, time and libraries (bench_startup reads it).
TEST_F(DorvanStartUp, AHeadlessRunEndsOnTheMainHomeScreenWhenAsked) {
    ASSERT_TRUE(std::filesystem::exists(dorvan)) << dorvan << " was not built";
    std::ofstream(env.DataDir() + "/settings.json")
        << R"({"dev.headless_accepts_consent": true, "dev.exit_at_main_home": true, "net.offline": true})";
    std::string out;
    ASSERT_EQ(Run("'" + dorvan + "' --headless --frames 5000 --data-dir '" + env.DataDir() + "'", out), 0)
        << out;
    EXPECT_NE(out.find("dorvan: main home screen shown"), std::string::npos) << out;
    const std::string mark = "dorvan: main home after ";
    const size_t at = out.find(mark);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(std::stol(out.substr(at + mark.size())), 5000) << out;
    EXPECT_NE(out.find(" shared libraries at start, "), std::string::npos) << out;
}

// curl loads on a worker after the first request; a run that ends at any moment of that load
// (here after 0 to 295 frames, with the network on and nothing listening) exits cleanly, where the
// exit once ran OpenSSL's clean-up under the worker (a crash or a hang).
TEST_F(DorvanStartUp, ARunEndingWhileCurlLoadsExitsCleanly) {
    ASSERT_TRUE(std::filesystem::exists(dorvan)) << dorvan << " was not built";
    std::ofstream(env.DataDir() + "/settings.json")
        << R"({"dev.headless_accepts_consent": true, "content.server": "http://127.0.0.1:9"})";
    for (int frames = 0; frames < 300; frames += 5) {
        std::string out;
        const int code = Run("timeout 60 '" + dorvan + "' --headless --frames " + std::to_string(frames) +
                                 " --data-dir '" + env.DataDir() + "' >/dev/null",
                             out);
        ASSERT_EQ(code, 0) << "after " << frames << " frames: " << out;
    }
}

}  // namespace
