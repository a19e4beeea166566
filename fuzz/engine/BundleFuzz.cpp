// The bundle file reader and the manifest inside a bundle: every asset of an accepted bundle is
// looked up and read, and a manifest asset is parsed and walked.
#include <vector>

#include "fuzz/engine/Fuzz.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!bundle) return 0;
    for (const auto& name : bundle->GetAllAssetNames())
        if (auto asset = bundle->LoadAsset(name)) (void)asset->text().size();
    for (const auto& scene : bundle->GetAllScenePaths()) (void)bundle->SceneText(scene);
    if (auto manifest = engine::AssetBundleManifest::FromBundle(*bundle))
        for (const auto& b : manifest->GetAllAssetBundles()) (void)manifest->GetAllDependencies(b);
    bundle->Unload(true);
    return 0;
}
