// The bundle manager against the content server, run in-process on 127.0.0.1 and mounted at the
// game's default path, with bundles and manifests written by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/lumaro/BundleDownloader.h"
#include "core/lumaro/BundleManager.h"
#include "core/lumaro/BundleQueuedDownloader.h"
#include "core/lumaro/LoadingHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleCache.h"
#include "platform/engine/net/Hash128.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"
#include "tools/content-server/ContentServer.h"

using namespace dt;
namespace fs = std::filesystem;

namespace {

// A bundle to publish with its direct dependencies. Deeper ones come from the other specs: a
// naming b and b naming c makes a chain of three.
struct BundleSpec {
    std::string name;
    std::vector<std::string> dependencies;
};

// Builds the manifest text from the specs. Each spec needs an entry in hashes, since at() throws
// for a missing name; dependency names are written as given and not checked, so a test can
// describe a cycle.
std::string ManifestJson(const std::vector<BundleSpec>& specs,
                         const std::map<std::string, std::string>& hashes) {
    std::string json = R"({"bundles": [)";
    for (size_t i = 0; i < specs.size(); ++i) {
        // The comma goes before each entry but the first, which keeps the JSON valid for one
        // bundle as well as for several.
        json += (i ? "," : "") + std::string(R"({"name": ")") + specs[i].name + R"(", "hash": ")" +
                hashes.at(specs[i].name) + R"(", "dependencies": [)";
        for (size_t d = 0; d < specs[i].dependencies.size(); ++d)
            json += (d ? ",\"" : "\"") + specs[i].dependencies[d] + "\"";
        json += "]}";
    }
    return json + "]}";
}

}  // namespace

// Gives each test its own served folder, a running content server and a driver for the frames. A
// test publishes its files first, then calls StartManager and waits with Ready, because the
// manifest is requested during the start.
class BundleManager_ : public dttest::DtTest {
protected:
    BundleManager_() : driver(world) {
        served = env.DataDir() + "/served";
        fs::create_directories(served + "/Android");
        tools::ContentServerOptions o;
        o.root = served;
        // The server is mounted under the path the manager uses by default, so the addresses it
        // builds reach the served folder without a setting for the path.
        o.prefix = BundleManager::kDefaultBundlePath;
        // Not 0: the server would close a fresh connection whose request has not arrived yet.
        o.keepAliveSeconds = 1;
        server = std::make_unique<tools::ContentServer>(o);
        EXPECT_TRUE(server->Start());
        // ContentBaseUrl reads this setting, so it has to be in place before a test starts a
        // manager.
        engine::Settings::Set("content.server", server->BaseUrl());
    }
    ~BundleManager_() override {
        // A test may have removed the manager or cleared the instance itself, so there may be
        // nothing left to destroy here. The manager goes before the server that it sends requests
        // to.
        if (BundleManager::Instance()) engine::DestroyImmediate(BundleManager::Instance()->gameObject());
        server->Stop();
        // Loaded bundles are held by the engine and not by this fixture, so they are unloaded here
        // to keep them out of the next test.
        engine::AssetBundle::UnloadAllAssetBundles();
    }

    // Each bundle holds the object template "T_<name>" and the scene "S_<name>".
    void Publish(const std::vector<BundleSpec>& specs) {
        std::map<std::string, std::string> hashes;
        for (auto& s : specs) {
            engine::AssetBundleBuilder b;
            b.Add("templates/T_" + s.name + ".json", engine::AssetType::Template,
                  std::string_view(R"({"objects": [{"name": "T_)" + s.name + R"("}]})"));
            b.Add("scenes/S_" + s.name + ".json", engine::AssetType::Scene,
                  std::string_view(R"({"objects": [{"name": "InS_)" + s.name + R"("}]})"));
            // The hash is taken from the very bytes that are written, so the manifest and the
            // served file agree.
            auto bytes = b.Build();
            Write("Android/" + s.name, bytes);
            hashes[s.name] = engine::Hash128::Compute(bytes).ToString();
        }
        // The manifest comes last because it needs the hash of each bundle built above.
        PublishManifest(ManifestJson(specs, hashes));
    }
    // Wraps the JSON in a bundle of its own, named after the platform folder it lies in, hence
    // "Android/Android". It takes raw text so that a test can publish a manifest that Publish
    // would not write.
    void PublishManifest(const std::string& json) {
        engine::AssetBundleBuilder m;
        m.Add("AssetBundleManifest", engine::AssetType::Manifest, std::string_view(json));
        Write("Android/Android", m.Build());
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream truncates an existing file, so writing a path again replaces what is served.
        // The temporary closes at the end of the statement, which leaves the file complete for the
        // next request.
        std::ofstream(served + "/" + path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Only begins the start: the manifest has not arrived when this returns, and the caller has to
    // run frames, normally through Ready.
    BundleManager* StartManager() {
        BundleManager* m = BundleManager::CreateInstance();
        m->Initialize(BundleManager::ContentBaseUrl());
        return m;
    }
    // Ends the manager and drops the bundles in memory but leaves the data folder alone, so a
    // following StartManager acts like a new launch that finds the manifest copy on disk.
    void StopManager() {
        engine::DestroyImmediate(BundleManager::Instance()->gameObject());
        engine::AssetBundle::UnloadAllAssetBundles();
    }

    // Frames until `done` holds. A frame never waits on the network; the short sleep only lets the
    // loopback server answer. Gives up after a generous real-time bound.
    template <class F>
    bool Frames(F done) {
        // The steady clock is used because the limit of 20 seconds must not move when the system
        // time is changed.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // The step comes before the check, so at least one frame runs even if the condition
            // already holds.
            driver.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool Ready(BundleManager* m) {
        if (Frames([&] { return m->IsReady(); })) return true;
        // On a timeout the log lines are added as test failures, so the output shows why the
        // manager did not get ready.
        for (auto& line : logs().Lines()) ADD_FAILURE() << line.text;
        return false;
    }
    // Enough frames for any pending manifest step to run (there is no network wait for a failure).
    void SomeFrames(int n = 30) {
        // Used where a test expects that something does not happen and so has no condition to wait
        // for. The default is 30 frames with a sleep of at least 1 ms after each.
        for (int i = 0; i < n; ++i) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string served;
    std::unique_ptr<tools::ContentServer> server;
    // Built from the base class's world, which exists before this class's members do.
    dttest::Driver driver;
};

// Covers the life of the single manager: absent until CreateInstance, kept in the persistent
// scene, and alone even when a second component is added to some other object.
TEST_F(BundleManager_, CreateInstanceMakesOnePersistentManager) {
    EXPECT_EQ(BundleManager::Instance(), nullptr) << "never searches, never creates";
    BundleManager* m = BundleManager::CreateInstance();
    ASSERT_EQ(BundleManager::Instance(), m);
    EXPECT_EQ(m->gameObject()->name, "[BundleManager]");
    EXPECT_EQ(m->gameObject()->scene(), world.PersistentScene());

    // A manager that is not the instance removes its own object when it starts.
    engine::GameObject* extra = engine::GameObject::Create("Extra");
    extra->AddComponent<BundleManager>();
    // The Ref turns false once its object is destroyed, so it can be tested after the steps where
    // a plain pointer could not.
    engine::Ref<engine::GameObject> extraRef(extra);
    driver.Step(2);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(BundleManager::Instance(), m);

    m->Initialize("http://127.0.0.1:1/base");
    // Initialize adds the closing slash, and the bundle address adds the platform folder: a base
    // ending in "/base" becomes "/base/" and then "/base/Android/".
    EXPECT_EQ(m->BaseURL(), "http://127.0.0.1:1/base/");
    EXPECT_EQ(m->BundleURL(), "http://127.0.0.1:1/base/Android/");
    // DestroyInstance clears the instance while the object is still there, so the test destroys
    // the object through its own pointer. The fixture's destructor then finds no instance.
    BundleManager::DestroyInstance();
    EXPECT_EQ(BundleManager::Instance(), nullptr);
    engine::DestroyImmediate(m->gameObject());
}

// The base address is the server setting followed by the bundle path. The default path applies
// until content.bundle_path is set, and then the new one replaces it whole.
TEST_F(BundleManager_, BaseAddressComesFromTheSettings) {
    engine::Settings::Set("content.server", "http://127.0.0.1:8765");
    EXPECT_EQ(BundleManager::ContentBaseUrl(), "http://127.0.0.1:8765/dt3d-live/v_1_0_5/AssetBundles");
    engine::Settings::Set("content.bundle_path", "/other/AssetBundles");
    EXPECT_EQ(BundleManager::ContentBaseUrl(), "http://127.0.0.1:8765/other/AssetBundles");
}

TEST_F(BundleManager_, AStartWithoutNetworkUsesTheManifestOfTheLastGoodStart) {
    Publish({{"infodb", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    EXPECT_TRUE(engine::Files::Exists(BundleManager::MANIFEST_FILE()));
    // One request shows that the first start took the manifest from the server. The second start
    // below has to do without it.
    EXPECT_EQ(server->RequestCount(std::string(BundleManager::kDefaultBundlePath) + "/Android/Android"), 1);
    StopManager();

    // Set after the first manager is gone, so that start could still save its copy.
    engine::Settings::Set("net.offline", "true");
    m = StartManager();
    ASSERT_TRUE(Ready(m));
    EXPECT_TRUE(logs().Contains("[BundleManager] Manifest Loading from: " + BundleManager::MANIFEST_FILE()));
    EXPECT_EQ(m->Manifest()->GetAllAssetBundles(), std::vector<std::string>{"infodb"});
}

// With no saved manifest there is nothing to fall back to. The manager stays unready, yet its
// query methods must still answer without a manifest or a bank.
TEST_F(BundleManager_, AFirstStartWithoutNetworkNeverGetsReady) {
    Publish({{"infodb", {}}});
    engine::Settings::Set("net.offline", "true");
    BundleManager* m = StartManager();
    SomeFrames();
    EXPECT_FALSE(m->IsReady());
    EXPECT_TRUE(logs().ContainsPrefix("[BundleManager] offline"));
    EXPECT_EQ(m->Bank(), nullptr);
    // The result counts bundles that are not loaded yet, not downloads that were started, so it is
    // 1 although nothing can be fetched.
    EXPECT_EQ(m->DownloadAndLoadBundle("infodb", 2, true), 1);
    EXPECT_FALSE(m->IsBundleLoaded("infodb", false));
    int files, total;
    int64_t bytes, totalBytes;
    float progress;
    // A lookup before the manifest is there still succeeds and reports zero files and zero
    // progress, so a progress display has values to show.
    EXPECT_TRUE(m->TryGetProgress("infodb", files, total, bytes, totalBytes, progress, true));
    EXPECT_EQ(files, 0);
    EXPECT_EQ(progress, 0.f);
}

// One dropped manifest request: tried again after a short wait, and the manager gets ready.
TEST_F(BundleManager_, AManifestRequestThatFailsOnceThenSucceedsGivesAReadyManager) {
    Publish({{"infodb", {}}});
    // The stalled request ends only by its timeout, so 0.2 seconds keeps the wait for the first
    // failure short.
    engine::Settings::Set("net.timeout", "0.2");
    // The failure is tied to the manifest's path.
    server->SetFailure(tools::ContentFailure::Stall, "/Android/Android");
    BundleManager* m = StartManager();
    // Waiting for the log line proves that one try has really failed before the server is repaired
    // below; otherwise the test could pass without a retry.
    ASSERT_TRUE(Frames([&] { return logs().ContainsPrefix("[BundleManager] manifest request failed ("); }));
    EXPECT_FALSE(m->IsReady());
    server->SetFailure(tools::ContentFailure::None);
    ASSERT_TRUE(Ready(m));
    EXPECT_FALSE(logs().ContainsPrefix("[BundleManager] Manifest Loading from: ")) << "no fallback needed";
    EXPECT_EQ(m->Manifest()->GetAllAssetBundles(), std::vector<std::string>{"infodb"});
    EXPECT_TRUE(engine::Files::Exists(BundleManager::MANIFEST_FILE()));
}

// A server that stays away: a few tries, then the start goes on as without network.
TEST_F(BundleManager_, AManifestRequestThatKeepsFailingGivesUpAfterTheRetries) {
    Publish({{"infodb", {}}});
    // Stopped before the manager starts. The address is still in the settings, so requests are
    // made and fail, which is a different path from net.offline.
    server->Stop();
    BundleManager* m = StartManager();
    // The fallback line comes after the last try, so the failures can be counted once it appears.
    ASSERT_TRUE(Frames([&] { return logs().ContainsPrefix("[BundleManager] Manifest Loading from: "); }));
    int tries = 0;
    // rfind with position 0 matches at the start of the line only, so this is a prefix test; its
    // true or false adds 1 or 0 to the count.
    for (auto& l : logs().Lines()) tries += l.text.rfind("[BundleManager] manifest request failed (", 0) == 0;
    EXPECT_EQ(tries, BundleDownloader::kManifestRetries);
    // No earlier start has saved a manifest in this test, so the fallback finds nothing and the
    // manager stays unready.
    EXPECT_FALSE(m->IsReady());
}

TEST_F(BundleManager_, AManifestThatIsNoBundleFallsBackAndKeepsTheGoodCopy) {
    Publish({{"infodb", {}}});
    ASSERT_TRUE(Ready(StartManager()));
    StopManager();
    // Keeps the bytes of the good copy, to be compared after each broken download.
    auto good = engine::Files::ReadAllBytes(BundleManager::MANIFEST_FILE());
    ASSERT_TRUE(good);

    // Three ways for a download to be no manifest: bytes that are no bundle, a bundle without the
    // manifest asset, and a file one byte over the size limit.
    const std::vector<std::vector<uint8_t>> broken = {
        {'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'n', 'd', 'l', 'e'},
        // A valid bundle without a manifest asset in it.
        [] {
            engine::AssetBundleBuilder b;
            b.Add("data/x.json", engine::AssetType::Data, std::string_view("{}"));
            return b.Build();
        }(),
        // Larger than any manifest bundle: refused by the download's bound.
        std::vector<uint8_t>(ManifestDownloadProcess::kMaxBytes + 1, 'x'),
    };
    for (auto& bytes : broken) {
        Write("Android/Android", bytes);
        // Cleared in each round, so the fallback line found below belongs to this round's start.
        logs().Clear();
        BundleManager* m = StartManager();
        // Ready in spite of the broken download, because the copy saved by the first start is
        // used.
        ASSERT_TRUE(Ready(m));
        EXPECT_TRUE(logs().ContainsPrefix("[BundleManager] Manifest Loading from: "));
        EXPECT_EQ(engine::Files::ReadAllBytes(BundleManager::MANIFEST_FILE()), good)
            << "the copy is not replaced";
        StopManager();
    }
}

// The file copy serves later starts. This start works from the downloaded manifest, so a failed
// write costs a log line and not the start.
TEST_F(BundleManager_, AFailedWriteOfTheCachedManifestIsLoggedAndTheStartGoesOn) {
    Publish({{"infodb", {}}});
    // A folder where the file should go: the write cannot replace it.
    fs::create_directories(BundleManager::MANIFEST_FILE() + "/blocked");
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    EXPECT_TRUE(logs().ContainsPrefix("[BundleManager] could not write the cached manifest "));
}

TEST_F(BundleManager_, ABundleWithTwoUnloadedDependenciesCountsThreeAndDownloadsEachOnce) {
    Publish({{"mission", {"env", "shared"}}, {"env", {}}, {"shared", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    // The count is mission itself plus env and shared, none of them loaded yet.
    EXPECT_EQ(m->DownloadAndLoadBundle("mission", 2, true), 3);
    EXPECT_EQ(m->Downloader()->PendingCount(), 3);
    // Asking again while the downloads run gives the same 3, since the count looks at what is
    // loaded; the pending number shows that nothing was queued twice.
    EXPECT_EQ(m->DownloadAndLoadBundle("mission", 4, true), 3) << "still not in the bank";
    EXPECT_EQ(m->Downloader()->PendingCount(), 3) << "no second download";
    EXPECT_EQ(m->GetLoadedBundle("mission"), nullptr) << "not before its download finished";
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("mission", true); }));
    for (const char* name : {"mission", "env", "shared"})
        EXPECT_EQ(server->RequestCount(std::string(BundleManager::kDefaultBundlePath) + "/Android/" + name),
                  1)
            << name;
    // With the whole chain in the bank nothing is left to count or to download.
    EXPECT_EQ(m->DownloadAndLoadBundle("mission", 2, true), 0);
    EXPECT_EQ(m->Downloader()->PendingCount(), 0);
    EXPECT_NE(m->GetLoadedBundle("env"), nullptr);
}

TEST_F(BundleManager_, ADependencyThatFailsKeepsTheChainUnloaded) {
    Publish({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}});
    // Just c is refused, the last link of the chain a, b, c, so the other two can still load.
    server->SetFailure(tools::ContentFailure::Refuse, "/Android/c");
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    EXPECT_EQ(m->DownloadAndLoadBundle("a", 2, true), 3);
    // Waits for the queue to empty and not for a loaded chain, which would not come while c fails.
    ASSERT_TRUE(Frames([&] { return m->Downloader()->PendingCount() == 0; }));
    // Without the dependency check a and b count as loaded, because their own files arrived. With
    // it, a is held back by the missing c.
    EXPECT_TRUE(m->IsBundleLoaded("a", false));
    EXPECT_TRUE(m->IsBundleLoaded("b", false));
    EXPECT_FALSE(m->IsBundleLoaded("a", true)) << "c, two levels down, is missing";
    EXPECT_TRUE(logs().ContainsPrefix("[BundleManager] c : 'c' download failed: HTTP 503"));
    // Not retried by itself; a later request starts it again.
    server->SetFailure(tools::ContentFailure::None);
    // a and b are still in the bank from the first request, so c is the one bundle left to fetch.
    EXPECT_EQ(m->DownloadAndLoadBundle("a", 2, true), 1);
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("a", true); }));
}

TEST_F(BundleManager_, ProgressIsTheShareOfTheWholeChain) {
    Publish({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}, {"solo", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    // The sizes are fetched ahead of the bundles, so the byte total can include files that have
    // not been downloaded.
    m->StartCoroutine(m->Downloader()->FetchAllBundleSizes(*m->Manifest()));
    ASSERT_TRUE(Frames([&] { return m->Downloader()->GetSizeTotal("solo") > 0; }));
    // The expected sizes are read from the served files, independent of what the downloader
    // reports.
    auto size = [&](const std::string& n) { return int64_t(fs::file_size(served + "/Android/" + n)); };

    struct Row {
        int files, total;
        int64_t bytes, totalBytes;
        float progress;
    };
    auto query = [&](const std::string& name, bool deps) {
        Row r{};
        EXPECT_TRUE(m->TryGetProgress(name, r.files, r.total, r.bytes, r.totalBytes, r.progress, deps))
            << name;
        return r;
    };
    // Loads c without going through a, which leaves the chain of a partly complete.
    m->DownloadAndLoadBundle("c", 2, false);
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("c", false); }));
    // The chain of a is a, b and c. With c alone loaded that is 1 of 3 files, the bytes of c out
    // of the sum of the three, and a progress of 1/3.
    Row partial = query("a", true);
    EXPECT_EQ(partial.files, 1);
    EXPECT_EQ(partial.total, 3);
    EXPECT_EQ(partial.bytes, size("c"));
    EXPECT_EQ(partial.totalBytes, size("a") + size("b") + size("c"));
    EXPECT_FLOAT_EQ(partial.progress, 1.f / 3.f);

    m->DownloadAndLoadBundle("a", 2, true);
    m->DownloadAndLoadBundle("solo", 2, true);
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("a", true) && m->IsBundleLoaded("solo", true); }));
    Row chain = query("a", true);
    EXPECT_EQ(chain.files, 3);
    EXPECT_EQ(chain.total, 3);
    EXPECT_EQ(chain.bytes, chain.totalBytes);
    EXPECT_FLOAT_EQ(chain.progress, 1.f) << "a fully loaded chain of three is complete";
    // Asked without dependencies, a bundle counts as a chain of one.
    Row solo = query("solo", false);
    EXPECT_EQ(solo.files, 1);
    EXPECT_EQ(solo.total, 1);
    EXPECT_FLOAT_EQ(solo.progress, 1.f);

    Row r{};
    // A name outside the manifest and a malformed name both give false, which sets them apart from
    // a known bundle at zero progress.
    EXPECT_FALSE(m->TryGetProgress("ghost", r.files, r.total, r.bytes, r.totalBytes, r.progress, true));
    EXPECT_FALSE(m->TryGetProgress("../a", r.files, r.total, r.bytes, r.totalBytes, r.progress, true));
}

// a needs b and b needs a. Counting, loading, progress and unloading each walk this loop and have
// to end.
TEST_F(BundleManager_, ACyclicManifestStopsTheWalkAndSaysSo) {
    engine::AssetBundleBuilder b;
    b.Add("data/x.json", engine::AssetType::Data, std::string_view("{}"));
    auto bytes = b.Build();
    Write("Android/a", bytes);
    Write("Android/b", bytes);
    // Both files hold the same bytes, so one hash serves both entries.
    std::string hash = engine::Hash128::Compute(bytes).ToString();
    PublishManifest(ManifestJson({{"a", {"b"}}, {"b", {"a"}}}, {{"a", hash}, {"b", hash}}));
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    // The walk counts a, then b, and stops when b leads back to a, so the result is 2.
    EXPECT_EQ(m->DownloadAndLoadBundle("a", 2, true), 2);
    EXPECT_TRUE(logs().Contains("[BundleManager] cyclic dependency a -> b -> a: not followed further"));
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("a", true); }));
    int files, total;
    int64_t got, all;
    float progress;
    // Starting from the other end gives b and a, again two bundles, both loaded by now.
    EXPECT_TRUE(m->TryGetProgress("b", files, total, got, all, progress, true));
    EXPECT_EQ(total, 2);
    EXPECT_FLOAT_EQ(progress, 1.f);
    // Unloading with dependencies follows the same loop and must take b out along with a.
    m->UnloadBundle("a", false, true);
    EXPECT_FALSE(m->IsBundleLoaded("a", false));
    EXPECT_FALSE(m->IsBundleLoaded("b", false));
    EXPECT_EQ(logs().Count("[BundleManager] cyclic dependency a -> b -> a: not followed further"), 1)
        << "each cycle is reported once, not on every poll";
}

TEST_F(BundleManager_, NamesThatAreNotBundleNamesReachNoAddress) {
    Publish({{"infodb", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    // Clears the count of the manifest request, so any request seen at the end would come from the
    // names below.
    server->ResetCounts();
    // These cover a parent folder, a subfolder, a query, percent-encoded dots and a leading dot.
    for (const char* bad : {"../secret", "a/b", "x?y=1", "%2e%2e", ".hidden", ""}) {
        logs().Clear();
        EXPECT_EQ(m->DownloadAndLoadBundle(bad, 2, true), 1) << bad;
        EXPECT_TRUE(logs().ContainsPrefix("[BundleManager] invalid bundle name")) << bad;
        // Goes to the downloader directly, past the manager's check, so the downloader has to
        // refuse the name itself for the pending count to stay 0.
        m->Downloader()->DownloadBundle(bad, engine::Hash128(), 2);
    }
    // A well-formed name gets past the name check but is stopped by the manifest, with a log line
    // of its own.
    EXPECT_EQ(m->DownloadAndLoadBundle("ghost", 2, true), 1);
    EXPECT_TRUE(logs().Contains("[BundleManager] 'ghost' is not in the manifest: not downloaded"));
    EXPECT_EQ(m->Downloader()->PendingCount(), 0);
    // Gives a wrongly queued request some frames to reach the server before the count is read.
    SomeFrames(5);
    EXPECT_EQ(server->RequestCount(), 0);
}

TEST_F(BundleManager_, LoadedBundlesGiveAssetAndSceneProcesses) {
    Publish({{"chapter2db", {}}, {"env_harbour", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    m->DownloadAndLoadBundle("chapter2db", 2, true);
    m->DownloadAndLoadBundle("env_harbour", 2, true);
    ASSERT_TRUE(Frames(
        [&] { return m->IsBundleLoaded("chapter2db", true) && m->IsBundleLoaded("env_harbour", true); }));

    auto asset = m->GetLoadAssetProcess("chapter2db", "", std::nullopt);
    // Getting a process does not run it; the caller decides when by calling Start.
    EXPECT_FALSE(asset->IsStarted());
    asset->Start();
    ASSERT_TRUE(Frames([&] { return asset->IsDone(); }));
    engine::GameObject* db = asset->GetGameObjectFromAsset();
    ASSERT_NE(db, nullptr);
    // The result is an instance of the template and not the template itself, which is why its name
    // ends in "(Clone)".
    EXPECT_EQ(db->name, "T_chapter2db(Clone)");

    auto scene = m->GetLoadSceneProcess("env_harbour", "", engine::LoadSceneMode::Additive);
    EXPECT_EQ(scene->SceneName(), "S_env_harbour");
    // Has to be set before Start, so the scene cannot activate by itself. It then stops at loaded
    // but not done until activation is allowed below.
    scene->SetAllowSceneActivation(false);
    scene->Start();
    ASSERT_TRUE(Frames([&] { return scene->IsLoaded(); }));
    EXPECT_FALSE(scene->IsDone());
    scene->SetAllowSceneActivation(true);
    ASSERT_TRUE(Frames([&] { return scene->IsDone(); }));
    EXPECT_NE(driver.Find("InS_env_harbour"), nullptr);

    // An unloaded bundle's content is gone from the scene lookup.
    m->UnloadBundle("env_harbour", true, false);
    EXPECT_EQ(m->GetLoadedBundle("env_harbour"), nullptr);
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("S_env_harbour", engine::LoadSceneMode::Additive),
              nullptr);
    // For a bundle that is not loaded the caller still gets a process and not null. It can be
    // started but does not finish, so a wait for IsDone would go on.
    auto missing = m->GetLoadSceneProcess("env_harbour", "", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(logs().Contains("[BundleManager] GetLoadSceneProcess: bundle 'env_harbour' is not loaded"));
    missing->Start();
    SomeFrames(3);
    EXPECT_FALSE(missing->IsDone());
}

// Reuses the server and the published files of the manager's fixture, but the test drives the
// queue itself without a manager.
class BundleQueuedDownloader_ : public BundleManager_ {};

TEST_F(BundleQueuedDownloader_, BoundsRunningDownloadsAndMovesPriorityRequestsForward) {
    Publish({{"a", {}}, {"b", {}}, {"c", {}}});
    std::string folder = server->BaseUrl() + BundleManager::kDefaultBundlePath + "/Android/";
    // The 1 is the limit for normal downloads running at the same time, which the check on c below
    // relies on.
    BundleQueuedDownloader q(folder, 1, 0);
    std::vector<std::string> finished;
    std::vector<uint8_t> manifestBytes;
    bool manifestOk = false;
    q.onBundleFinished = [&](const std::string& name, std::shared_ptr<engine::AssetBundle> bundle,
                             const std::string& error) {
        // A failed download would arrive with a null bundle, and its error text is then shown in
        // the test output.
        EXPECT_TRUE(bundle) << name << ": " << error;
        finished.push_back(name);
    };
    q.onManifestFinished = [&](std::shared_ptr<engine::AssetBundle> bundle, const std::string&,
                               const std::vector<uint8_t>& bytes) {
        manifestOk = bundle != nullptr;
        manifestBytes = bytes;
    };
    // Computed from the served file, so it equals the hash in the manifest that Publish wrote.
    auto hash = [&](const std::string& n) {
        return engine::Hash128::Compute(*engine::Files::ReadAllBytes(served + "/Android/" + n));
    };
    q.DownloadBundle("a", hash("a"), false);
    q.DownloadBundle("b", hash("b"), false);
    q.DownloadBundle("c", hash("c"), false);
    // Asking for b again with priority moves it out of the normal queue. The second request for a
    // changes nothing and "../x" is refused, which leaves a and c as normal and b as priority.
    q.DownloadBundle("b", hash("b"), true);
    q.DownloadBundle("a", hash("a"), false);
    q.DownloadBundle("../x", hash("a"), true);
    EXPECT_EQ(q.PendingNormalCount(), 2);
    EXPECT_EQ(q.PendingPriorityCount(), 1);

    // One update starts b from the priority queue and a from the normal one. The priority download
    // does not use up the single normal place, but c has to wait for a.
    q.Update();
    EXPECT_TRUE(logs().Contains("Downloading: " + folder + "b"));
    EXPECT_TRUE(logs().Contains("Downloading: " + folder + "a"));
    EXPECT_FALSE(logs().Contains("Downloading: " + folder + "c")) << "one normal download at a time";
    ASSERT_TRUE(Frames([&] {
        // The queue is a plain object that the engine does not update, so each frame has to call
        // it, or finished downloads would not be reported.
        q.Update();
        return finished.size() == 3;
    }));
    EXPECT_EQ(finished.back(), "c");
    EXPECT_EQ(q.PendingCount(), 0);

    // The manifest goes through the same queue and counts as pending until its callback has run,
    // so a count of 0 ends the wait.
    q.DownloadManifest();
    ASSERT_TRUE(Frames([&] {
        q.Update();
        return q.PendingCount() == 0;
    }));
    EXPECT_TRUE(manifestOk);
    EXPECT_FALSE(manifestBytes.empty());
}

// Needs the same server and manager as the bundle tests, so it adds nothing to the fixture.
class LoadingHelper_ : public BundleManager_ {};

TEST_F(LoadingHelper_, AssetRequestsOnlyForBundlesInTheBankAndHeldSceneLoads) {
    Publish({{"infodb", {}}});
    BundleManager* m = StartManager();
    ASSERT_TRUE(Ready(m));
    // The manager is ready, but infodb is not in the bank yet; the helper returns null and does
    // not start a download.
    EXPECT_EQ(LoadingHelper::CreateLoadAssetReq("infodb", "T_infodb"), nullptr);
    m->DownloadAndLoadBundle("infodb", 2, false);
    ASSERT_TRUE(Frames([&] { return m->IsBundleLoaded("infodb", false); }));
    auto req = LoadingHelper::CreateLoadAssetReq("infodb", "T_infodb");
    ASSERT_NE(req, nullptr);
    ASSERT_TRUE(Frames([&] { return req->isDone(); }));
    EXPECT_TRUE(req->asset());

    driver.LoadSceneText(R"({"objects": [{"name": "Old"}]})", "Old", engine::LoadSceneMode::Additive);
    // Old is made the active scene, the one the helper is expected to unload although the new
    // scenes are loaded additively.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Old"));
    auto ops = LoadingHelper::LoadMultipleScenesAdditive({"S_infodb"});
    ASSERT_EQ(ops.size(), 1u);
    driver.Step(2);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Old"), nullptr);
    // The new scene is held until its caller allows activation, so after two frames Old is already
    // gone and the new one is not yet active.
    EXPECT_FALSE(ops[0]->isDone()) << "held";
    ops[0]->allowSceneActivation = true;
    // One frame is enough to finish, because the load itself was already done and waited for the
    // flag.
    driver.Step();
    EXPECT_TRUE(ops[0]->isDone());
    EXPECT_NE(driver.Find("InS_infodb"), nullptr);
}
