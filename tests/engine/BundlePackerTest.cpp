/*
 * Packs bundle folders with BundlePacker and loads the result back through the engine's own
 * AssetBundle and AssetBundleManifest. The output goes below the fixture's Out() folder, where the
 * platform name serves both as a folder and as the manifest bundle's file, as in
 * packed/Android/Android. The main test opens the manifest first for names, dependencies and
 * hashes, then the bundles themselves. The others cover repacking over old output, sources that
 * must be refused with a telling message, and a source folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/AssetBundleManifest.h"
#include "tests/support/TestEnv.h"
#include "tools/bundle-pack/BundlePacker.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(DT_SOURCE_DIR) + "/tests/engine/fixtures/bundles";

// Creates the parent folders first, since an ofstream does not make them; binary mode keeps the
// bytes as given.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

class BundlePacker_ : public dttest::DtTest {
protected:
    // Runs after the test body even when an ASSERT has returned early, so bundles loaded here do
    // not stay loaded for the next test.
    ~BundlePacker_() override { AssetBundle::UnloadAllAssetBundles(); }
    std::string Out() const { return env.DataDir() + "/packed"; }
};

TEST_F(BundlePacker_, OutputLoadsBackWithScenesAndAssetsInOrder) {
    std::string error;
    ASSERT_TRUE(tools::BundlePacker::Pack(kFixtures, Out(), "Android", &error)) << error;

    auto manifestBundle = AssetBundle::LoadFromFile(Out() + "/Android/Android");
    ASSERT_TRUE(manifestBundle);
    auto manifest = AssetBundleManifest::FromBundle(*manifestBundle);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"chapter2env", "infodb", "shared"}));
    EXPECT_EQ(manifest->GetDirectDependencies("chapter2env"), std::vector<std::string>{"infodb"});
    // shared comes in through infodb: the direct list stops after one step, while this one follows
    // the chain.
    EXPECT_EQ(manifest->GetAllDependencies("chapter2env"), (std::vector<std::string>{"infodb", "shared"}));

    for (auto& name : manifest->GetAllAssetBundles()) {
        std::ifstream in(Out() + "/Android/" + name, std::ios::binary);
        std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        // The hash covers the whole bundle file, so computing it again over the bytes on disk must
        // give the manifest's value.
        EXPECT_EQ(manifest->GetAssetBundleHash(name), Hash128::Compute(bytes)) << name;
    }

    auto env2 = AssetBundle::LoadFromFile(Out() + "/Android/chapter2env");
    ASSERT_TRUE(env2);
    EXPECT_EQ(env2->GetAllScenePaths(),
              (std::vector<std::string>{"scenes/Chapter2Env.json", "scenes/Chapter2Extra.json"}));
    EXPECT_NE(env2->SceneText("Chapter2Env")->find("\"Chapter2Env\""), std::string::npos);

    // "order" puts the chapter list first although data/ sorts before templates/.
    auto info = AssetBundle::LoadFromFile(Out() + "/Android/infodb");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetAllAssetNames(),
              (std::vector<std::string>{"templates/MissionDB.json", "data/Aaa.json"}));
    EXPECT_EQ(info->LoadAsset(info->FirstAssetName())->type(), AssetType::Template);
    EXPECT_EQ(info->LoadAsset("Aaa")->type(), AssetType::Data);

    auto shared = AssetBundle::LoadFromFile(Out() + "/Android/shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->LoadAsset("icon")->type(), AssetType::Sprite);
    EXPECT_EQ(shared->LoadAsset("credits")->type(), AssetType::Text);
}

TEST_F(BundlePacker_, RepackingIsByteIdenticalAndRemovesStaleBundles) {
    std::string error;
    ASSERT_TRUE(tools::BundlePacker::Pack(kFixtures, Out(), "Android", &error)) << error;
    std::ifstream a(Out() + "/Android/Android", std::ios::binary);
    std::string first(std::istreambuf_iterator<char>(a), {});
    // None of the packed bundles is called oldbundle, so the second Pack has to delete this file.
    WriteText(Out() + "/Android/oldbundle", "stale");
    ASSERT_TRUE(tools::BundlePacker::Pack(kFixtures, Out(), "Android", &error)) << error;
    std::ifstream b(Out() + "/Android/Android", std::ios::binary);
    // The manifest carries the bundle hashes, so a change in a bundle's bytes would show up here
    // as well.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), first);
    EXPECT_FALSE(fs::exists(Out() + "/Android/oldbundle"));
}

TEST_F(BundlePacker_, InvalidSourcesFailTheBuild) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    const Case cases[] = {
        {"cycle",
         {{"a/bundle.json", R"({"dependencies": ["b"]})"}, {"b/bundle.json", R"({"dependencies": ["a"]})"}},
         "cyclic bundle dependencies: a -> b -> a"},
        {"unknown dependency",
         {{"a/bundle.json", R"({"dependencies": ["ghost"]})"}},
         "unknown bundle 'ghost'"},
        {"bad folder name", {{"bad name/x.txt", "x"}}, "invalid bundle folder name"},
        {"bad bundle.json", {{"a/bundle.json", "[1"}}, "is not a JSON object"},
        {"order names a missing file", {{"a/bundle.json", R"({"order": ["nope.txt"]})"}}, "nope.txt"},
    };
    int n = 0;
    for (auto& c : cases) {
        // A numbered folder for each case (src0, src1 and so on) keeps the files of one case out
        // of the next one's source.
        fs::path src = env.DataDir() + "/src" + std::to_string(n++);
        for (auto& [path, text] : c.files) WriteText(src / path, text);
        std::string error;
        EXPECT_FALSE(tools::BundlePacker::Pack(src.string(), Out(), "Android", &error)) << c.what;
        // Looks for a fragment only, so the message may say more around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(BundlePacker_, MissingSourceGivesAnEmptyManifest) {
    std::string error;
    // An absent source counts as having no bundles: Pack succeeds and still writes a manifest,
    // with an empty list.
    ASSERT_TRUE(tools::BundlePacker::Pack(env.DataDir() + "/none", Out(), "Android", &error)) << error;
    auto m = AssetBundle::LoadFromFile(Out() + "/Android/Android");
    ASSERT_TRUE(m);
    EXPECT_TRUE(AssetBundleManifest::FromBundle(*m)->GetAllAssetBundles().empty());
}
