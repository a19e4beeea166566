/*
 * Holds the surface size as one pair of values for the whole process, changed only through
 * SetResolution.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Log.h"

namespace engine {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

void Screen::SetResolution(int width, int height) {
    // Checked before either value is written, so a refused size never changes just one of them.
    if (width < 1 || height < 1) {
        DT_LOG_ERROR("Screen: refused size {}x{}, keeping {}x{}", width, height, gWidth, gHeight);
        return;
    }
    gWidth = width;
    gHeight = height;
}

}  // namespace engine
