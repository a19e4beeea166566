// dorvan: the game executable.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: dorvan [--headless] [--frames N] [--data-dir DIR]\n");
            return 0;
        }
    }
    engine::Log::Info("dorvan: starting");
    return 0;
}
