// PngImage: an 8-bit RGBA picture read from or written to a PNG file through libpng. Rows are
// stored top row first, as in the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::render {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    // Any PNG colour type is expanded to RGBA 8. A missing, corrupt or oversized file
    // (either side above maxSide) gives nullopt with a log line.
    static std::optional<PngImage> Load(const std::string& path, int maxSide = 4096);
    bool Save(const std::string& path) const;

    // The pixel at (x, y) counted from the top-left; {0,0,0,0} outside.
    std::array<uint8_t, 4> At(int x, int y) const;
};

}  // namespace engine::render
