// The window backend under a virtual display: render-probe draws a fixed frame (a cube, images,
// a text) under xvfb-run and the screenshot is checked at known points.
#include "platform/render/RenderBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/render/PngImage.h"
#include "tests/support/TestEnv.h"
#include "tools/render-probe/ProbeFixture.h"
#include "tools/render-probe/Scenes.h"

using engine::render::PngImage;

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool HaveXvfbRun() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// A one-colour 4x4 PNG written through our own writer, for the sprite the fixture draws.
void WriteSprite(const std::string& dir, const std::string& name, std::array<uint8_t, 4> rgba) {
    PngImage img;
    img.width = img.height = 4;
    for (int i = 0; i < 16; ++i) img.rgba.insert(img.rgba.end(), rgba.begin(), rgba.end());
    ASSERT_TRUE(img.Save(dir + "/" + name + ".png"));
}

// Runs a command line under xvfb-run; the exit status and what it printed. Under the sanitizer
// build the GL driver and D-Bus keep allocations past exit that are not ours, so leak checking is
// off for the child (it stays on for this test program). Xvfb itself may fail to start when another
// run grabs the same display number: then it is tried again.
struct RunResult {
    int code = -1;
    std::string output;
};
RunResult RunUnderXvfb(const std::string& args, const std::string& log) {
    const std::string cmd =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s "
        "'-screen 0 1920x1080x24' " +
        args + " >" + Quote(log) + " 2>&1";
    RunResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (r.output.find("Xvfb failed to start") == std::string::npos) break;
    }
    return r;
}

// Only a missing OpenGL 3.3 skips; no display under xvfb-run or a shader failure is a failure.
bool NoOpenGl(const RunResult& r) {
    return r.code == 3 && r.output.find("OpenGL 3.3 is not available") != std::string::npos;
}

class RenderBackend_ : public dttest::DtTest {};

TEST_F(RenderBackend_, DrawsTheFixtureFrameUnderXvfb) {
    const std::string probe = std::string(DT_BINARY_DIR) + "/tools/render-probe";
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    ASSERT_TRUE(std::filesystem::exists(probe)) << probe << " was not built";
    const std::string sprites = env.DataDir() + "/sprites";
    std::filesystem::create_directories(sprites);
    WriteSprite(sprites, probe::kPictureSprite, {255, 0, 255, 255});
    const std::string shot = env.DataDir() + "/shot.png", log = env.DataDir() + "/probe.log";
    RunResult run = RunUnderXvfb(
        Quote(probe) + " --screenshot " + Quote(shot) + " --sprites " + Quote(sprites) + " --frames 3", log);
    if (NoOpenGl(run)) GTEST_SKIP() << "no OpenGL 3.3 under Xvfb: " << run.output;
    ASSERT_EQ(run.code, 0) << run.output;

    auto image = PngImage::Load(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, probe::kWidth);
    ASSERT_EQ(image->height, probe::kHeight);
    for (const probe::Point& p : probe::KnownPoints()) {
        SCOPED_TRACE(::testing::Message() << "point " << p.x << "," << p.y);
        auto px = image->At(p.x, probe::kHeight - 1 - p.y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], p.rgba[c] * 255.0f, 3.0f) << "channel " << c;
    }

    // The text: yellow glyphs on its first line, white on its second, nothing outside its rect.
    int yellow = 0, white = 0, stray = 0;
    const auto& r = probe::kText;
    for (int y = 0; y < probe::kHeight; ++y) {
        for (int x = 0; x < probe::kWidth; ++x) {
            auto px = image->At(x, probe::kHeight - 1 - y);
            bool isYellow = px[0] > 200 && px[1] > 200 && px[2] < 90;
            bool isWhite = px[0] > 200 && px[1] > 200 && px[2] > 200;
            bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            bool upper = y >= r.y + r.height / 2;
            if (inside && upper && isYellow) ++yellow;
            if (inside && !upper && isWhite) ++white;
            if (!inside && isYellow && !(y < 100)) ++stray;  // the yellow image sits below y 100
        }
    }
    EXPECT_GT(yellow, 200);
    EXPECT_GT(white, 200);
    EXPECT_EQ(stray, 0);
}

// A screenshot run steps fixed frames of 1/35 s: after 400 frames (11.4 s of the game) a fresh
// install shows the consent panel, whatever the speed of the machine.
TEST_F(RenderBackend_, TheGameAfter400ScreenshotFramesShowsTheConsentPanel) {
    const std::string dorvan = std::string(DT_BINARY_DIR) + "/app/dorvan";
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    ASSERT_TRUE(std::filesystem::exists(dorvan)) << dorvan << " was not built";
    const std::string shot = env.DataDir() + "/shot.png", log = env.DataDir() + "/dorvan.log";
    RunResult run = RunUnderXvfb(Quote(dorvan) + " --screenshot " + Quote(shot) +
                                     " --frames 400 --data-dir " + Quote(env.DataDir() + "/game"),
                                 log);
    if (NoOpenGl(run)) GTEST_SKIP() << "no OpenGL 3.3 under Xvfb: " << run.output;
    ASSERT_EQ(run.code, 0) << run.output;
    auto image = PngImage::Load(shot);
    ASSERT_TRUE(image) << run.output;
    // The middle of the orange ACCEPT button.
    auto px = image->At(image->width / 2, image->height * 380 / 720);
    EXPECT_GT(px[0], 200) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    EXPECT_GT(px[1], 80);
    EXPECT_LT(px[1], 180);
    EXPECT_LT(px[2], 80);
}

TEST_F(RenderBackend_, WithoutADisplayInitSaysHowToRunHeadless) {
    std::string saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
        unsetenv(names[i]);
    }
    engine::render::RenderBackend window;
    auto status = window.Init({});
    for (int i = 0; i < 3; ++i)
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_NE(status.message.find("No display"), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("--headless"), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("xvfb-run"), std::string::npos) << status.message;
    // Nothing drawn or written without a window, and no crash.
    window.Draw({});
    EXPECT_FALSE(window.SaveScreenshot(env.DataDir() + "/none.png"));
    EXPECT_FALSE(window.PumpEvents());
    window.Present();
}

// The window runner paced at 35: frames never come faster than the pacer's grid. A loaded machine
// may only make them slower; bench_render's BM_PacedWindow35 carries the figure. A frame less than
// one interval late is not waited for, so the probe's span of n intervals may be one interval
// short of n: that is the bound.
TEST_F(RenderBackend_, TheWindowRunnerHoldsThirtyFiveFramesASecond) {
    const std::string probe = std::string(DT_BINARY_DIR) + "/tools/render-probe";
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    ASSERT_TRUE(std::filesystem::exists(probe)) << probe << " was not built";
    const std::string shot = env.DataDir() + "/paced.png";
    RunResult run = RunUnderXvfb(Quote(probe) + " --rate 35 --frames 60 --screenshot " + Quote(shot),
                                 env.DataDir() + "/paced.log");
    if (NoOpenGl(run)) GTEST_SKIP() << "no OpenGL 3.3 under Xvfb: " << run.output;
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string mark = "render-probe: paced at 35: 60 frames, ";
    const size_t at = run.output.find(mark);
    ASSERT_NE(at, std::string::npos) << run.output;
    const double fps = std::stod(run.output.substr(at + mark.size()));
    EXPECT_LE(fps, 35.0 * 54 / 53 + 0.05) << run.output;  // an unpaced window runs at hundreds
    EXPECT_GT(fps, 0.0);
}

// The game itself on a fixture scene: a lit red cube before the main camera, a green image and a
// two-coloured text on an overlay canvas.
TEST_F(RenderBackend_, TheGameDrawsAFixtureSceneUnderXvfb) {
    const std::string game = std::string(DT_BINARY_DIR) + "/app/dorvan";
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    ASSERT_TRUE(std::filesystem::exists(game)) << game << " was not built";
    const std::string content = std::string(DT_SOURCE_DIR) + "/tests/render/fixtures/content";
    const std::string shot = env.DataDir() + "/game.png";
    RunResult run = RunUnderXvfb(Quote(game) + " --content-dir " + Quote(content) + " --data-dir " +
                                     Quote(env.DataDir()) + " --screenshot " + Quote(shot) + " --frames 3",
                                 env.DataDir() + "/game.log");
    if (NoOpenGl(run)) GTEST_SKIP() << "no OpenGL 3.3 under Xvfb: " << run.output;
    ASSERT_EQ(run.code, 0) << run.output;
    auto image = PngImage::Load(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    auto at = [&](int x, int yFromBottom) { return image->At(x, 719 - yFromBottom); };
    auto cube = at(640, 360);  // lit from above and behind the camera: darker than full red
    EXPECT_GT(cube[0], 120);
    EXPECT_LT(cube[1], 20);
    EXPECT_LT(cube[2], 20);
    EXPECT_EQ(at(140, 90), (std::array<uint8_t, 4>{0, 255, 0, 255}));  // the image
    auto sky = at(20, 400);                                            // the camera's background
    EXPECT_NEAR(sky[0], 25.5, 3);
    EXPECT_NEAR(sky[2], 76.5, 3);
    int yellow = 0, white = 0;
    for (int y = 40; y < 160; ++y) {
        for (int x = 300; x < 900; ++x) {
            auto p = at(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] < 90) ++yellow;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    }
    EXPECT_GT(yellow, 300);
    EXPECT_GT(white, 300);
}

// The named scenes of render-probe, each checked at known pixels.
class RenderScenes_ : public dttest::DtTest {
protected:
    // The screenshot of a scene after `frames` frames, or nothing (the test is then skipped or failed).
    std::optional<PngImage> Shoot(const std::string& scene, int frames = 2, const std::string& size = "") {
        const std::string probe = std::string(DT_BINARY_DIR) + "/tools/render-probe";
        if (!HaveXvfbRun()) {
            skipped = true;
            return std::nullopt;
        }
        const std::string sprites = env.DataDir() + "/sprites";
        std::filesystem::create_directories(sprites);
        WriteSprite(sprites, probe::kPictureSprite, {255, 0, 255, 255});
        const std::string shot = env.DataDir() + "/" + scene + ".png";
        std::string args = Quote(probe) + " --scene " + scene + " --screenshot " + Quote(shot) +
                           " --sprites " + Quote(sprites) + " --frames " + std::to_string(frames);
        if (!size.empty()) args += " --size " + size;
        RunResult run = RunUnderXvfb(args, env.DataDir() + "/" + scene + ".log");
        if (NoOpenGl(run)) {
            skipped = true;
            return std::nullopt;
        }
        EXPECT_EQ(run.code, 0) << run.output;
        return PngImage::Load(shot);
    }
    static std::array<uint8_t, 4> At(const PngImage& image, int x, int yFromBottom) {
        return image.At(x, image.height - 1 - yFromBottom);
    }
    static void ExpectNear(std::array<uint8_t, 4> px, glm::vec4 rgba, float within = 4) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], rgba[c] * 255.0f, within) << "channel " << c;
    }
    bool skipped = false;
};

#define SHOOT_OR_SKIP(var, ...)                                           \
    auto var = Shoot(__VA_ARGS__);                                        \
    if (skipped) GTEST_SKIP() << "no xvfb-run or no OpenGL 3.3 under it"; \
    ASSERT_TRUE(var.has_value())

TEST_F(RenderScenes_, ABurstShowsAtItsPointAndIsGoneAfterItsDuration) {
    SHOOT_OR_SKIP(early, "burst", 2);
    auto lit = At(*early, probe::kWidth / 2, probe::kHeight / 2);
    EXPECT_GT(lit[0], 200);
    EXPECT_GT(lit[1], 100);
    EXPECT_LT(lit[2], 60);
    ExpectNear(At(*early, 40, 40), probe::kDark);    // away from the burst
    ExpectNear(At(*early, 445, 180), {1, 0, 1, 1});  // the spark, drawn with its sprite
    ExpectNear(At(*early, 445, 215), probe::kDark);  // a square of 0.8 units: 50 px
    SHOOT_OR_SKIP(late, "burst", 40);                // 1.3 s: past the 0.5 s duration and the 0.5 s lifetime
    ExpectNear(At(*late, probe::kWidth / 2, probe::kHeight / 2), probe::kDark);
    ExpectNear(At(*late, 445, 180), probe::kDark);
}

TEST_F(RenderScenes_, ATrailNarrowsTowardsItsTail) {
    SHOOT_OR_SKIP(image, "trail");
    auto thickness = [&](int x) {
        int n = 0;
        for (int y = 0; y < probe::kHeight; ++y) n += At(*image, x, y)[0] > 128;
        return n;
    };
    const int head = thickness(200), tail = thickness(430);
    EXPECT_GT(head, 45);
    EXPECT_GT(tail, 0);
    EXPECT_LT(tail, 15);
    EXPECT_GT(thickness(320), tail);
    EXPECT_LT(thickness(320), head);
}

TEST_F(RenderScenes_, ClosedPrimitivesKeepTheirFacesWithBackFacesCulled) {
    SHOOT_OR_SKIP(image, "solids");
    ExpectNear(At(*image, 227, 180), {1, 0, 0, 1});  // the mirrored cube's face towards the light
    EXPECT_GT(At(*image, 320, 180)[1], 200);         // the far capsule
    for (int y : {180, 215}) {                       // the tipped cylinder's side and cap
        auto px = At(*image, 413, y);
        EXPECT_GT(px[2], 100) << y;  // an inside face would be about 50
        EXPECT_LT(px[0] + px[1], 20) << y;
    }
    ExpectNear(At(*image, 40, 40), probe::kDark);
}

TEST_F(RenderScenes_, ADepthOnlyCameraShowsItsCubeBetweenTheBackgroundCanvasAndAButton) {
    SHOOT_OR_SKIP(image, "layers");
    ExpectNear(At(*image, 320, 180), {0, 1, 0, 1});         // the cube over the background canvas
    ExpectNear(At(*image, 40, 40), {0.8f, 0.4f, 0.1f, 1});  // the background canvas, not the clear
    ExpectNear(At(*image, 300, 180), {0, 0, 1, 1});         // the button over the cube's edge
    ExpectNear(At(*image, 210, 150), {0, 0, 1, 1});
}

TEST_F(RenderScenes_, AScrolledButtonIsCutAtTheViewportAndPicturesAreGreyedAndTurned) {
    SHOOT_OR_SKIP(image, "ui");
    ExpectNear(At(*image, 275, 150), {1, 1, 0, 1});  // inside the viewport
    ExpectNear(At(*image, 325, 150), probe::kDark);  // the half outside it
    ExpectNear(At(*image, 302, 150), probe::kDark);
    ExpectNear(At(*image, 430, 70), glm::vec4(0.413f), 6);  // magenta at full greyscale
    ExpectNear(At(*image, 530, 315), {0, 1, 1, 1});         // the turned square's top corner
    ExpectNear(At(*image, 485, 205), probe::kDark);         // its unturned corner stays empty
}

TEST_F(RenderScenes_, ASpeechBubbleDrawsOverTheBodyInFrontOfItBySortingOrder) {
    SHOOT_OR_SKIP(image, "bubble");
    ExpectNear(At(*image, 266, 180), {1, 1, 1, 1});  // the bubble (order 10) over the near body
    ExpectNear(At(*image, 374, 180), {1, 0, 0, 1});  // the card (order 0) stays behind its body
}

// Through the engine: a scaled canvas, its stretched scope picture and a corner-anchored button.
TEST_F(RenderScenes_, TheScopeKeepsItsAspectInBothOrientations) {
    SHOOT_OR_SKIP(wide, "scope", 2, "1280x720");
    ASSERT_EQ(wide->width, 1280);
    ExpectNear(At(*wide, 640, 360), {1, 0, 1, 1});
    ExpectNear(At(*wide, 280 + 5, 360), {1, 0, 1, 1});  // the square's edges, 720 wide
    ExpectNear(At(*wide, 280 - 5, 360), probe::kDark);
    ExpectNear(At(*wide, 100, 360), probe::kDark);
    // The button, at 90 % across and 20 % up, 100x60 (the canvas scales by 1 at both sizes).
    ExpectNear(At(*wide, 1152, 144), {0, 0, 1, 1});
    ExpectNear(At(*wide, 1152 + 45, 144 + 25), {0, 0, 1, 1});
    ExpectNear(At(*wide, 1152 + 55, 144), probe::kDark);
    ExpectNear(At(*wide, 1152, 144 + 35), probe::kDark);
    SHOOT_OR_SKIP(tall, "scope", 2, "720x1280");
    ASSERT_EQ(tall->height, 1280);
    ExpectNear(At(*tall, 360, 640), {1, 0, 1, 1});
    ExpectNear(At(*tall, 360, 280 + 5), {1, 0, 1, 1});
    ExpectNear(At(*tall, 360, 280 - 5), probe::kDark);
    ExpectNear(At(*tall, 360, 100), probe::kDark);
    ExpectNear(At(*tall, 648, 256), {0, 0, 1, 1});
    ExpectNear(At(*tall, 648 + 45, 256 + 25), {0, 0, 1, 1});
    ExpectNear(At(*tall, 648 - 55, 256), probe::kDark);
    ExpectNear(At(*tall, 648, 256 - 35), probe::kDark);
}

}  // namespace
