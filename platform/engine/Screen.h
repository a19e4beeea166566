// Screen: the size of the drawing surface in pixels. The window backend sets it from the window;
// headless runs and tests set it themselves. Screen coordinates start at the bottom-left corner.
#pragma once

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 are refused with a log line and the previous size stays.
    static void SetResolution(int width, int height);

    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
};

}  // namespace engine
