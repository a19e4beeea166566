// clip-gen: writes content/clips/<name>.json for every clip of a description (see ClipGen.h).
//   clip-gen DESCRIPTION.clips OUT_DIR
// Exit status 0 on success, 2 for bad arguments or a malformed description, 3 when a file could
// not be read or written.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/clip-gen/ClipGen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: clip-gen DESCRIPTION.clips OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "clip-gen: cannot read %s\n", argv[1]);
        return 3;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<clipgen::GeneratedClip> clips;
    std::string error;
    if (!clipgen::Generate(text.str(), clips, error)) {
        std::fprintf(stderr, "clip-gen: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    for (const auto& c : clips) {
        std::string path = std::string(argv[2]) + "/" + c.name + ".json";
        std::ofstream out(path);
        out << c.json.dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "clip-gen: cannot write %s\n", path.c_str());
            return 3;
        }
        std::printf("clip-gen: wrote %s\n", path.c_str());
    }
    return 0;
}
