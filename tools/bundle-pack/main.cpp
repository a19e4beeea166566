// bundle-pack --source <bundle sources> --out <folder> [--platform Android]
// Packs every folder of the source into an asset bundle plus the manifest bundle.
#include <cstdio>
#include <string>

#include "platform/engine/Log.h"
#include "tools/bundle-pack/BundlePacker.h"

int main(int argc, char** argv) {
    std::string source, out, platform = "Android";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--source")
            source = next();
        else if (a == "--out")
            out = next();
        else if (a == "--platform")
            platform = next();
        else {
            std::fprintf(stderr, "usage: bundle-pack --source DIR --out DIR [--platform NAME]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    if (source.empty() || out.empty()) {
        std::fprintf(stderr, "usage: bundle-pack --source DIR --out DIR [--platform NAME]\n");
        return 2;
    }
    std::string error;
    if (!tools::BundlePacker::Pack(source, out, platform, &error)) {
        std::fprintf(stderr, "bundle-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
