// The manifest text: names, hashes, dependencies and their cycles.
#include "fuzz/engine/Fuzz.h"
#include "platform/engine/net/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    auto manifest = engine::AssetBundleManifest::FromJson(dtfuzz::Text(data, size));
    if (!manifest) return 0;
    // Asks for the dependencies of each listed bundle, so a cycle in the input is entered from
    // every bundle that belongs to it.
    for (const auto& b : manifest->GetAllAssetBundles()) {
        (void)manifest->GetAllDependencies(b);
        (void)manifest->GetAssetBundleHash(b);
    }
    return 0;
}
