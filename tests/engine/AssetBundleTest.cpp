/*
 * Exercises the asset bundle format from its hash and name rules up to loading, lookup and the
 * dependency manifest. Bundles are built in memory with AssetBundleBuilder, loaded with
 * LoadFromMemory and then queried by path, name or stem; damaged copies of the same bytes must be
 * refused with a logged reason. Loaded bundles are registered process-wide, so the fixture unloads
 * them after each test. Asynchronous requests finish only when MainThread::Pump runs, and several
 * tests depend on what happens before that call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/MainThread.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/AssetBundleManifest.h"
#include "platform/engine/net/BundleName.h"
#include "platform/engine/net/Hash128.h"
#include "tests/support/TestEnv.h"

using namespace engine;

class Hash128_ : public dttest::DtTest {};

TEST_F(Hash128_, KnownDigests) {
    struct Case {
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        // 56 and 64 bytes: the padding spills into a second block.
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The failure message shows the text's length, which is different for each case and easier to
    // read than the long texts.
    for (auto& c : cases) EXPECT_EQ(Hash128::Compute(c.text).ToString(), c.hex) << c.text.size();
}

TEST_F(Hash128_, ParseAcceptsOnly32HexDigits) {
    // Upper-case digits must parse to the same value as the lower-case digest of "abc" in the
    // table above.
    auto h = Hash128::Parse("900150983CD24FB0D6963F7D28E17F72");
    ASSERT_TRUE(h);
    EXPECT_EQ(*h, Hash128::Compute(std::string_view("abc")));
    // In order: no digits, 31 digits, 33 digits, and the right length with one character that is
    // not hex.
    for (const char* bad : {"", "900150983cd24fb0d6963f7d28e17f7", "900150983cd24fb0d6963f7d28e17f722",
                            "g00150983cd24fb0d6963f7d28e17f72"})
        EXPECT_FALSE(Hash128::Parse(bad)) << bad;
    EXPECT_FALSE(Hash128().isValid());
}

class BundleName_ : public dttest::DtTest {};

TEST_F(BundleName_, OnlyTheFixedCharacterSetPasses) {
    for (const char* ok : {"infodb", "chapter2env", "Char_01-a.v2", "a"})
        EXPECT_TRUE(BundleName::IsValid(ok)) << ok;
    // Held as std::string rather than const char* for the sake of the name with a zero byte: with
    // its length of 3 given, the whole "a\0b" reaches IsValid, while a C string would end after
    // "a", which is a valid name.
    const std::string bad[] = {"",       "../infodb",
                               "a/b",    "a\\b",
                               "a..b",   ".hidden",
                               "a%2e",   "a?x=1",
                               "a#frag", "a b",
                               "a\nb",   std::string("a\0b", 3),
                               "\x7f",   std::string(BundleName::kMaxLength + 1, 'a')};
    for (auto& b : bad) EXPECT_FALSE(BundleName::IsValid(b)) << b;
    // The name is the last path segment with the query and the fragment cut off.
    EXPECT_EQ(BundleName::FromUrl("http://h/AssetBundles/Android/infodb?x#y"), "infodb");
}

class AssetBundle_ : public dttest::DtTest {
protected:
    // Without this, a bundle from one test would still be found by the static lookups of the next.
    ~AssetBundle_() override { AssetBundle::UnloadAllAssetBundles(); }
    // Builds the bundle shared by the tests below. The order of the entries matters: scenes and
    // assets alternate, so a listing that lost the order would show, and the stem "ChapterDB"
    // occurs twice, with the Template entry before the Data entry.
    static std::vector<uint8_t> Sample() {
        AssetBundleBuilder b;
        b.Add("templates/ChapterDB.json", AssetType::Template, std::string_view("{\"t\":1}"));
        b.Add("scenes/Chapter2Env.json", AssetType::Scene, std::string_view("{\"scene\":\"env\"}"));
        b.Add("sprites/icon.png", AssetType::Sprite, std::vector<uint8_t>{0x89, 'P', 'N', 'G'});
        b.Add("scenes/Chapter2Extra.json", AssetType::Scene, std::string_view("{\"scene\":\"extra\"}"));
        b.Add("data/ChapterDB.json", AssetType::Data, std::string_view("{\"d\":2}"));
        return b.Build();
    }
};

TEST_F(AssetBundle_, KeepsEntryOrderAndFindsByPathNameOrStem) {
    auto b = AssetBundle::LoadFromMemory(Sample(), "chapter2");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetAllScenePaths(),
              (std::vector<std::string>{"scenes/Chapter2Env.json", "scenes/Chapter2Extra.json"}));
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"templates/ChapterDB.json", "sprites/icon.png",
                                                               "data/ChapterDB.json"}));
    EXPECT_EQ(b->FirstScenePath(), "scenes/Chapter2Env.json");
    EXPECT_EQ(b->FirstAssetName(), "templates/ChapterDB.json");
    EXPECT_TRUE(b->isStreamedSceneAssetBundle());

    // Same stem, two types: untyped takes the first in order, typed the one of that type.
    EXPECT_EQ(b->LoadAsset("ChapterDB")->type(), AssetType::Template);
    EXPECT_EQ(b->LoadAsset("ChapterDB", AssetType::Data)->text(), "{\"d\":2}");
    EXPECT_EQ(b->LoadAsset("icon.png")->bytes().size(), 4u);
    EXPECT_EQ(b->LoadAsset("sprites/icon.png", AssetType::Sprite)->name(), "sprites/icon.png");
    // An asset with this stem exists, but as a Sprite; the type must match too, so the result is
    // empty.
    EXPECT_FALSE(b->LoadAsset("icon", AssetType::Audio));
    EXPECT_FALSE(b->LoadAsset("Chapter2Env")) << "scenes are not assets";
    EXPECT_EQ(b->SceneText("Chapter2Extra"), "{\"scene\":\"extra\"}");
    EXPECT_EQ(b->SceneText("scenes/Chapter2Env.json"), "{\"scene\":\"env\"}");
    EXPECT_FALSE(b->SceneText("ChapterDB"));
    // The static search goes through the loaded bundles, so the caller needs no bundle pointer.
    EXPECT_EQ(AssetBundle::FindLoadedSceneText("Chapter2Env"), "{\"scene\":\"env\"}");
}

TEST_F(AssetBundle_, AsyncLoadFinishesOnALaterFrame) {
    auto b = AssetBundle::LoadFromMemory(Sample(), "chapter2");
    auto first = b->LoadAssetAsync(b->FirstAssetName());
    // A request for a missing asset is still a request: it completes at the same pump as the good
    // one, with an empty asset, so a waiting caller is not left hanging.
    auto missing = b->LoadAssetAsync("nothing");
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(first->progress(), 0.0f);
    MainThread::Pump();
    ASSERT_TRUE(first->isDone());
    EXPECT_EQ(first->progress(), 1.0f);
    EXPECT_EQ(first->asset()->text(), "{\"t\":1}");
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
}

TEST_F(AssetBundle_, UnloadKeepsLoadedAssetsButEndsLookups) {
    auto b = AssetBundle::LoadFromMemory(Sample(), "chapter2");
    auto asset = b->LoadAsset("ChapterDB");
    // Requested while the bundle is loaded but not pumped until after Unload, so the lookup fails
    // and the request ends without an asset. The asset fetched directly before stays readable
    // through its own pointer.
    auto pending = b->LoadAssetAsync("ChapterDB");
    b->Unload(false);
    EXPECT_EQ(asset->text(), "{\"t\":1}");
    EXPECT_FALSE(b->LoadAsset("ChapterDB"));
    EXPECT_FALSE(AssetBundle::FindLoadedSceneText("Chapter2Env"));
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    MainThread::Pump();
    EXPECT_TRUE(pending->isDone());
    EXPECT_FALSE(pending->asset());
    EXPECT_TRUE(logs().ContainsSubstring("is unloaded"));
}

TEST_F(AssetBundle_, CorruptBytesAreRejectedWithAReason) {
    auto good = Sample();
    // Applies one change to a fresh copy of the good bytes, so each case has a single fault and
    // the cases do not affect each other.
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    // memcpy is used because the offset need not be aligned for a uint32_t.
    auto putU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The offsets follow the built layout: a 20-byte header with the version at 8 and the entry
    // count at 12, then the entries. The first entry has its type at 20, an 8-byte size at 24 and
    // its name at 32. Byte 20 + 4 + 7 = 31 is therefore the top byte of the size, and 0x7f there
    // makes it enormous.
    std::vector<Case> cases = {
        {"empty", {}},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"trailing byte", with([](auto& b) { b.push_back(0); })},
        {"bad magic", with([](auto& b) { b[0] = 'X'; })},
        {"other version", with([&](auto& b) { putU32(b, 8, 2); })},
        {"huge entry count", with([&](auto& b) { putU32(b, 12, 0xffffffffu); })},
        {"table past end", with([&](auto& b) { putU32(b, 16, 0x7fffffffu); })},
        {"unknown type", with([](auto& b) { b[20] = 99; })},
        {"huge entry size", with([](auto& b) { b[20 + 4 + 7] = 0x7f; })},
    };
    // An entry name that climbs out of its folder, and one given twice.
    {
        AssetBundleBuilder b;
        b.Add("data/x.json", AssetType::Data, std::string_view("{}"));
        auto bytes = b.Build();
        // Both names are 11 characters long, so the overwrite leaves the lengths and the rest of
        // the table intact. The builder refuses unusual paths itself, hence the patch after Build.
        std::memcpy(bytes.data() + 20 + 12, "../a/x.json", 11);
        cases.push_back({"climbing name", bytes});
    }
    {
        AssetBundleBuilder b;
        b.Add("a.txt", AssetType::Text, std::string_view("1"));
        b.Add("b.txt", AssetType::Text, std::string_view("2"));
        auto bytes = b.Build();
        // The first name starts at 20 + 12 = 32 and takes 5 bytes, so the second entry starts at
        // 37 and its name at 49. Changing that one byte turns "b.txt" into a second "a.txt".
        bytes[20 + 12 + 5 + 12] = 'a';
        cases.push_back({"duplicate name", bytes});
    }
    for (auto& c : cases) {
        EXPECT_FALSE(AssetBundle::Check(c.bytes).empty()) << c.what;
        // Cleared for each case, or the message from an earlier one would satisfy the check below.
        logs().Clear();
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes, "bad")) << c.what;
        EXPECT_TRUE(logs().ContainsPrefix("AssetBundle: 'bad' is not a valid bundle: ")) << c.what;
    }
    // The unchanged bytes pass, which shows that the rejections above come from the changes. An
    // empty string from Check means valid.
    EXPECT_TRUE(AssetBundle::Check(good).empty());
}

TEST_F(AssetBundle_, BuilderRefusesUnsafeOrDuplicateNames) {
    AssetBundleBuilder b;
    EXPECT_TRUE(b.Add("scenes/a.json", AssetType::Scene, std::string_view("{}")));
    EXPECT_FALSE(b.Add("scenes/a.json", AssetType::Scene, std::string_view("{}")));
    for (const char* bad : {"", "/abs", "a/../b", "a\\b", "a//b", "./a", "dir/"})
        EXPECT_FALSE(b.Add(bad, AssetType::Text, std::string_view("x"))) << bad;
    // Still one entry: a refused Add leaves nothing behind in the builder.
    EXPECT_EQ(b.size(), 1u);
}

class AssetBundleManifest_ : public dttest::DtTest {};

TEST_F(AssetBundleManifest_, ListsBundlesInOrderWithDirectAndAllDependencies) {
    AssetBundleManifest m;
    auto h = Hash128::Compute(std::string_view("x"));
    m.Add({"chapter2env", h, {"infodb", "shared"}});
    m.Add({"infodb", h, {"shared"}});
    m.Add({"shared", h, {}});
    // Everything below is read from the parsed copy, so writing and reading are both covered.
    auto read = AssetBundleManifest::FromJson(m.ToJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetAllAssetBundles(), (std::vector<std::string>{"chapter2env", "infodb", "shared"}));
    EXPECT_EQ(read->GetAssetBundleHash("infodb"), h);
    EXPECT_FALSE(read->GetAssetBundleHash("unknown").isValid());
    EXPECT_EQ(read->GetDirectDependencies("infodb"), std::vector<std::string>{"shared"});
    // "shared" is reached twice, directly and through "infodb", but is listed once.
    EXPECT_EQ(read->GetAllDependencies("chapter2env"), (std::vector<std::string>{"infodb", "shared"}));
    EXPECT_TRUE(read->cycles().empty());
}

TEST_F(AssetBundleManifest_, UntrustedEntriesAreSkippedAndCyclesReported) {
    // Only a, b and c survive: the others have a bad name, no hash or a name already taken. The
    // first "b" must win, because the second has no dependencies and would break the chain a, b,
    // c, a that the cycle checks expect. From a's list, "ghost" and "../x" are dropped.
    const char* text = R"({"bundles": [
        {"name": "a", "hash": "900150983cd24fb0d6963f7d28e17f72", "dependencies": ["b", "ghost", "../x"]},
        {"name": "b", "hash": "900150983cd24fb0d6963f7d28e17f72", "dependencies": ["c"]},
        {"name": "c", "hash": "900150983cd24fb0d6963f7d28e17f72", "dependencies": ["a"]},
        {"name": "../evil", "hash": "900150983cd24fb0d6963f7d28e17f72"},
        {"name": "nohash"},
        {"name": "b", "hash": "900150983cd24fb0d6963f7d28e17f72"}
    ]})";
    auto m = AssetBundleManifest::FromJson(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(m->GetDirectDependencies("a"), std::vector<std::string>{"b"});
    ASSERT_EQ(m->cycles().size(), 1u);
    EXPECT_EQ(m->cycles()[0], "a -> b -> c -> a");
    EXPECT_TRUE(logs().Contains("AssetBundleManifest: cyclic dependency a -> b -> c -> a"));
    EXPECT_TRUE(logs().ContainsSubstring("invalid bundle name '../evil' skipped"));
    EXPECT_TRUE(logs().ContainsSubstring("'a' depends on unknown bundle 'ghost'"));
    // The walk terminates and lists each bundle once.
    EXPECT_EQ(m->GetAllDependencies("a"), (std::vector<std::string>{"b", "c"}));
    // The walk goes from c to a to b and back to c; the bundle asked about is not part of its own
    // list.
    EXPECT_EQ(m->GetAllDependencies("c"), (std::vector<std::string>{"a", "b"}));

    EXPECT_FALSE(AssetBundleManifest::FromJson("not json"));
    EXPECT_FALSE(AssetBundleManifest::FromJson("{\"bundles\": 3}"));
    EXPECT_FALSE(AssetBundleManifest::FromJson(std::string(AssetBundleManifest::kMaxTextBytes + 1, ' ')));
}
