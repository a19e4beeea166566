/*
 * Checks that PNG pictures survive a save and load unchanged, and that bad input is refused by a
 * return value. Files are written to the test's data directory, either through PngImage::Save or
 * as raw bytes, then read back with PngImage::Load.
 */
#include "platform/render/PngImage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnv.h"

using engine::render::PngImage;

namespace {

class PngImage_ : public dttest::DtTest {
protected:
    std::string Path(const std::string& name) { return env.DataDir() + "/" + name; }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Load runs.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
};

TEST_F(PngImage_, SavesAndLoadsPixelsTopRowFirst) {
    PngImage img;
    img.width = 3;
    img.height = 2;
    img.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,   255, 255,
                10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 0};
    ASSERT_TRUE(img.Save(Path("a.png")));
    auto back = PngImage::Load(Path("a.png"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, img.rgba);
    EXPECT_EQ(back->At(0, 1), (std::array<uint8_t, 4>{10, 20, 30, 40}));
    // x 3 is past the last column: it must give zeros, not run on into the next row's first pixel,
    // 10, 20, 30, 40.
    EXPECT_EQ(back->At(3, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(PngImage_, BadFilesGiveNothingWithALogLine) {
    WriteBytes("text.png", "not a picture at all");
    // A valid signature followed by garbage: libpng's error must not escape or crash.
    WriteBytes("cut.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x07'));
    for (const char* name : {"missing.png", "text.png", "cut.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each file, so the line found below belongs to this one.
        logs().Clear();
        EXPECT_FALSE(PngImage::Load(Path(name)).has_value());
        EXPECT_TRUE(logs().ContainsPrefix("png: "));
    }
}

TEST_F(PngImage_, PicturesAboveTheSizeLimitAreRefused) {
    PngImage img;
    img.width = 64;
    img.height = 8;
    img.rgba.assign(64 * 8 * 4, 200);
    ASSERT_TRUE(img.Save(Path("wide.png")));
    // A side equal to the limit still loads; with 32 the width alone refuses it, though the height
    // of 8 fits.
    EXPECT_TRUE(PngImage::Load(Path("wide.png"), 64).has_value());
    EXPECT_FALSE(PngImage::Load(Path("wide.png"), 32).has_value());
}

TEST_F(PngImage_, InconsistentPicturesAreNotSaved) {
    PngImage img;
    img.width = 2;
    img.height = 2;
    // A 2x2 picture needs 16 bytes, not 3.
    img.rgba.assign(3, 0);
    EXPECT_FALSE(img.Save(Path("bad.png")));
    EXPECT_FALSE(PngImage{}.Save(Path("empty.png")));
}

}  // namespace
