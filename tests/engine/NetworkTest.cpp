// Web requests, the bundle download cache and reachability against the content server, run
// in-process on 127.0.0.1 with an ephemeral port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/Clock.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/AssetBundleManifest.h"
#include "platform/engine/net/BundleCache.h"
#include "platform/engine/net/Reachability.h"
#include "platform/engine/net/WebRequest.h"
#include "tests/support/TestEnv.h"
#include "tools/bundle-pack/BundlePacker.h"
#include "tools/content-server/ContentServer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Tests read this tree in place as pack input. One that needs changed content copies it first, so
// the source fixtures stay as they are.
const std::string kFixtures = std::string(DT_SOURCE_DIR) + "/tests/engine/fixtures/bundles";

// A file that can't be opened gives an empty vector, not an error, so a comparison against it is a
// comparison with no bytes.
std::vector<uint8_t> ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent directories and replaces an existing file. The temporary stream closes at
// the end of its statement, so the bytes are on disk before the caller sends the next request.
void WriteAll(const std::string& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

// Gives each test a freshly packed bundle set in its own data directory, a running content server
// over it and the "content.server" setting pointing there. Tests start requests, drive them with
// Frames() and then compare the outcome with the server's request counts. Derived fixtures below
// reuse the same setup under other suite names.
class Network : public dttest::DtTest {
protected:
    Network() {
        std::string error;
        // Packing comes first so that the server starts over a filled root. EXPECT is used because
        // gtest's fatal ASSERT macros contain a return statement that a constructor can't have.
        EXPECT_TRUE(tools::BundlePacker::Pack(kFixtures, Served(), "Android", &error)) << error;
        server = std::make_unique<tools::ContentServer>(Options());
        EXPECT_TRUE(server->Start());
        // The base URL is read only after Start(), since the port is chosen when the server binds.
        Settings::Set("content.server", server->BaseUrl());
        Reachability::Reset();
    }
    ~Network() override {
        // Reachability and the list of loaded bundles are static state that would otherwise carry
        // over into the next test of the process. The server object itself is destroyed after this
        // body, when the members go.
        server->Stop();
        Reachability::Reset();
        AssetBundle::UnloadAllAssetBundles();
    }

    tools::ContentServerOptions Options() const {
        tools::ContentServerOptions o;
        o.root = Served();
        o.keepAliveSeconds = 0;
        return o;
    }
    // Lies under the test's data directory, so tests may overwrite or add served files freely.
    std::string Served() const { return env.DataDir() + "/served"; }
    // "Android" is both the platform directory and the name of the manifest's bundle, so
    // BundleUrl("Android") ends in "/Android/Android". The name is inserted without escaping,
    // which lets a test pass malformed names through unchanged.
    std::string BundleUrl(const std::string& name) const { return server->BaseUrl() + "/Android/" + name; }

    // Runs frames until `done` holds; a frame never waits on the network, the short sleep only
    // lets the loopback server answer. Gives up after a generous real-time bound.
    template <class F>
    bool Frames(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // The pump runs before the test of `done`, so at least one frame passes even when the
            // condition already holds.
            ServicePump::RunAll();
            // Called exactly once per frame, so a predicate may also take a sample each frame.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The manifest is fetched with a plain WebRequest, not through BundleCache, so each call costs
    // one server request. On a failure the expectations record it and an empty manifest comes
    // back, so the caller doesn't dereference a missing one.
    AssetBundleManifest FetchManifest() {
        auto req = WebRequest::Get(BundleUrl("Android"));
        EXPECT_TRUE(Frames([&] { return req->isDone(); }));
        EXPECT_EQ(req->error(), "");
        auto bundle = AssetBundle::LoadFromMemory(req->bytes(), "Android");
        EXPECT_TRUE(bundle);
        auto m = bundle ? AssetBundleManifest::FromBundle(*bundle) : std::nullopt;
        EXPECT_TRUE(m);
        return m ? *m : AssetBundleManifest();
    }

    // Starts every download before the first frame, so they are in flight together. The results
    // keep the manifest's order, and errors are left for the caller to check. An empty manifest
    // finishes after one frame, because all_of over nothing is true.
    std::vector<std::shared_ptr<AssetBundleDownload>> DownloadAll(const AssetBundleManifest& m) {
        std::vector<std::shared_ptr<AssetBundleDownload>> v;
        for (auto& name : m.GetAllAssetBundles())
            v.push_back(BundleCache::LoadFromCacheOrDownload(BundleUrl(name), m.GetAssetBundleHash(name)));
        EXPECT_TRUE(
            Frames([&] { return std::all_of(v.begin(), v.end(), [](auto& d) { return d->isDone(); }); }));
        return v;
    }

    // Created in the constructor body, because the bundles have to be packed before it starts.
    std::unique_ptr<tools::ContentServer> server;
};

TEST_F(Network, ManifestAndThreeBundlesDownloadThenComeFromTheCache) {
    auto manifest = FetchManifest();
    ASSERT_EQ(manifest.GetAllAssetBundles().size(), 3u);
    ASSERT_TRUE(BundleCache::ready());
    auto downloads = DownloadAll(manifest);
    for (auto& d : downloads) {
        EXPECT_EQ(d->error(), "") << d->bundleName();
        ASSERT_TRUE(d->assetBundle()) << d->bundleName();
        EXPECT_FALSE(d->fromCache());
        EXPECT_EQ(d->progress(), 1.0f);
        // Exactly one request per bundle: neither a repeat nor a second fetch on behalf of a
        // dependent bundle.
        EXPECT_EQ(server->RequestCount("/Android/" + d->bundleName()), 1);
    }
    // Looks the scene up among all loaded bundles, not through a particular download.
    EXPECT_TRUE(AssetBundle::FindLoadedSceneText("Chapter2Env").has_value());

    // A second start with the same manifest: everything from disk, no bundle request at all.
    downloads.clear();
    // With the handles dropped and the loaded bundles unloaded, the second pass has to open its
    // bundles anew. The counts are reset afterwards so that they cover that pass alone.
    AssetBundle::UnloadAllAssetBundles();
    server->ResetCounts();
    auto again = FetchManifest();
    for (auto& d : DownloadAll(again)) {
        EXPECT_EQ(d->error(), "");
        EXPECT_TRUE(d->assetBundle());
        EXPECT_TRUE(d->fromCache());
    }
    // The total covers every path, so a single request, the manifest's, leaves no room for a
    // bundle request.
    EXPECT_EQ(server->RequestCount(), 1) << "only the manifest was fetched";
}

TEST_F(Network, AChangedHashDownloadsAgain) {
    // Only fills the cache with the first version of each bundle; the handles are dropped at once.
    DownloadAll(FetchManifest());
    // New content for one bundle, packed again: its hash changes, the others stay.
    fs::path src = env.DataDir() + "/src";
    fs::copy(kFixtures, src, fs::copy_options::recursive);
    // The stream is a temporary that closes at the end of this statement, so the packer below
    // reads the complete new text.
    std::ofstream(src / "infodb/data/Aaa.json") << "{\"sample\": false}\n";
    std::string error;
    // Packs into the directory the running server already serves, so the new manifest and bundle
    // are available without a restart.
    ASSERT_TRUE(tools::BundlePacker::Pack(src.string(), Served(), "Android", &error)) << error;
    AssetBundle::UnloadAllAssetBundles();
    server->ResetCounts();

    auto manifest = FetchManifest();
    for (auto& d : DownloadAll(manifest)) {
        EXPECT_EQ(d->error(), "");
        // Only "infodb" may miss the cache; the unchanged hashes of the others still find their
        // files.
        EXPECT_EQ(d->fromCache(), d->bundleName() != "infodb") << d->bundleName();
    }
    EXPECT_EQ(server->RequestCount("/Android/infodb"), 1);
    EXPECT_EQ(server->RequestCount("/Android/shared"), 0);
    EXPECT_TRUE(BundleCache::IsVersionCached("infodb", manifest.GetAssetBundleHash("infodb")));
}

TEST_F(Network, WrongBytesAndInvalidBundlesAreRejected) {
    auto manifest = FetchManifest();
    // Set after the manifest is fetched and limited to one bundle, so the manifest and the "junk"
    // requests get their true bytes.
    server->SetFailure(tools::ContentFailure::WrongBytes, "/infodb");
    auto wrong =
        BundleCache::LoadFromCacheOrDownload(BundleUrl("infodb"), manifest.GetAssetBundleHash("infodb"));

    // A file that is no bundle, listed with its true hash: the hash matches, the format does not.
    std::vector<uint8_t> junk(100, 'j');
    WriteAll(Served() + "/Android/junk", junk);
    auto invalid = BundleCache::LoadFromCacheOrDownload(BundleUrl("junk"), Hash128::Compute(junk));
    // A version number says nothing about the content, so here the format check alone has to
    // reject the bytes.
    auto byVersion = BundleCache::LoadFromCacheOrDownload(BundleUrl("junk"), 3);

    ASSERT_TRUE(Frames([&] { return wrong->isDone() && invalid->isDone() && byVersion->isDone(); }));
    EXPECT_FALSE(wrong->assetBundle());
    EXPECT_NE(wrong->error().find("'infodb' is not a valid asset bundle"), std::string::npos)
        << wrong->error();
    // A rejected download must not be stored, or a later start would find the bad copy under the
    // right key.
    EXPECT_FALSE(BundleCache::IsVersionCached("infodb", manifest.GetAssetBundleHash("infodb")));
    // The raw pointers only borrow; the shared pointers above keep both downloads alive through
    // the loop.
    for (auto* d : {invalid.get(), byVersion.get()}) {
        EXPECT_FALSE(d->assetBundle());
        EXPECT_NE(d->error().find("'junk' is not a valid asset bundle: not a bundle (bad magic)"),
                  std::string::npos)
            << d->error();
    }
    EXPECT_FALSE(BundleCache::IsVersionCached("junk", 3));
    EXPECT_TRUE(logs().ContainsPrefix("BundleCache: 'infodb' is not a valid asset bundle"));
}

TEST_F(Network, VersionKeysAndDamagedCacheFiles) {
    auto v3 = BundleCache::LoadFromCacheOrDownload(BundleUrl("shared"), 3);
    ASSERT_TRUE(Frames([&] { return v3->isDone(); }));
    ASSERT_TRUE(v3->assetBundle());
    auto again = BundleCache::LoadFromCacheOrDownload(BundleUrl("shared"), 3);
    // Same file, same bytes, but version 4 is a different key from version 3 and so misses the
    // cache.
    auto v4 = BundleCache::LoadFromCacheOrDownload(BundleUrl("shared"), 4);
    ASSERT_TRUE(Frames([&] { return again->isDone() && v4->isDone(); }));
    EXPECT_TRUE(again->fromCache());
    EXPECT_FALSE(v4->fromCache());
    // Two requests for three loads: version 3 once and version 4 once, with the repeat of version
    // 3 served from disk.
    EXPECT_EQ(server->RequestCount("/Android/shared"), 2);

    // A damaged cached copy under a hash key is noticed, removed and fetched again.
    auto hash = Hash128::Compute(ReadAll(Served() + "/Android/shared"));
    auto first = BundleCache::LoadFromCacheOrDownload(BundleUrl("shared"), hash);
    ASSERT_TRUE(Frames([&] { return first->isDone(); }));
    // A hash entry is stored as bundle name, then hash, then ".bundle". The path is built by hand
    // here, so a change of the cache layout has to be made here too.
    std::string file = BundleCache::CacheDir() + "/shared/" + hash.ToString() + ".bundle";
    ASSERT_TRUE(fs::exists(file));
    WriteAll(file, {'b', 'a', 'd'});
    auto healed = BundleCache::LoadFromCacheOrDownload(BundleUrl("shared"), hash);
    ASSERT_TRUE(Frames([&] { return healed->isDone(); }));
    EXPECT_EQ(healed->error(), "");
    EXPECT_FALSE(healed->fromCache());
    // Four in all: version 3, version 4, the first load by hash and the repeat after the damage.
    EXPECT_EQ(server->RequestCount("/Android/shared"), 4);

    EXPECT_TRUE(BundleCache::ClearCache());
    EXPECT_FALSE(BundleCache::IsVersionCached("shared", hash));
    // Clearing removes the entries but leaves the cache usable for further downloads.
    EXPECT_TRUE(BundleCache::ready());
}

TEST_F(Network, StalledServerEndsInATimeoutWithoutBlockingAFrame) {
    Settings::Set("net.timeout", "0.3");
    Settings::Set("net.low_speed_seconds", "1");  // bundle downloads end on the speed window
    server->SetFailure(tools::ContentFailure::Stall, "/infodb");
    auto d =
        BundleCache::LoadFromCacheOrDownload(BundleUrl("infodb"), Hash128::Compute(std::string_view("x")));
    ServicePump::RunAll();
    EXPECT_FALSE(d->isDone()) << "a frame returns while the server sits on the request";
    ASSERT_TRUE(Frames([&] { return d->isDone(); }));
    EXPECT_NE(d->error().find("timed out"), std::string::npos) << d->error();
    EXPECT_FALSE(d->assetBundle());
}

// A slow link finishes a bundle that takes longer than the request timeout, as long as it moves.
TEST_F(Network, ASlowButMovingBundleDownloadOutlastsTheTimeout) {
    Settings::Set("net.timeout", "0.3");
    Settings::Set("net.low_speed_seconds", "1");
    std::vector<uint8_t> big(64 * 1024);
    // The cast keeps the low byte, so the values cycle: i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    AssetBundleBuilder b;
    b.Add("data/big.bin", AssetType::Data, big);
    auto bytes = b.Build();
    // The bundle is in no manifest; the hash passed below is computed from these same bytes and so
    // passes the check.
    WriteAll(Served() + "/Android/slowbundle", bytes);
    // The 64 KiB of data make 65536 / 4096 = 16 chunks, and 16 pauses of 60 ms come to about 960
    // ms, roughly three times the 0.3 s timeout.
    server->SetThrottle(4096, 60);  // about a second in all, well above the speed limit
    auto start = std::chrono::steady_clock::now();
    auto d = BundleCache::LoadFromCacheOrDownload(BundleUrl("slowbundle"), Hash128::Compute(bytes));
    ASSERT_TRUE(Frames([&] { return d->isDone(); }));
    EXPECT_EQ(d->error(), "");
    EXPECT_TRUE(d->assetBundle());
    // Shows that the download really ran past the 0.3 s timeout; without this a fast transfer
    // would pass the test and prove nothing.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(Network, ADisposedDownloadEndsWithoutAnErrorLine) {
    server->SetFailure(tools::ContentFailure::Stall, "/infodb");
    auto d =
        BundleCache::LoadFromCacheOrDownload(BundleUrl("infodb"), Hash128::Compute(std::string_view("x")));
    // One frame gets the request under way, so Dispose() meets a download in progress.
    ServicePump::RunAll();
    ASSERT_FALSE(d->isDone());
    d->Dispose();
    // The download is finished as soon as Dispose() returns, with no further frame needed.
    EXPECT_TRUE(d->isDone());
    EXPECT_EQ(d->error(), "disposed");
    EXPECT_FALSE(d->assetBundle());
    EXPECT_FALSE(logs().ContainsPrefix("BundleCache:"));
}

TEST_F(Network, ProgressRisesDuringASlowDownload) {
    std::vector<uint8_t> big(64 * 1024);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 31);
    AssetBundleBuilder b;
    b.Add("data/big.bin", AssetType::Data, big);
    auto bytes = b.Build();
    WriteAll(Served() + "/Android/bigbundle", bytes);
    // Sixteen chunks with 5 ms pauses last about 80 ms, while a frame sleeps about 1 ms, so many
    // frames fall in the middle of the transfer.
    server->SetThrottle(4096, 5);

    auto d = BundleCache::LoadFromCacheOrDownload(BundleUrl("bigbundle"), Hash128::Compute(bytes));
    std::vector<float> seen;
    ASSERT_TRUE(Frames([&] {
        // Sampled before isDone() is returned, so the last entry belongs to the frame that saw the
        // end. The list can't be empty, since Frames() calls this at least once.
        seen.push_back(d->progress());
        return d->isDone();
    }));
    EXPECT_EQ(d->error(), "");
    // Equal neighbours count as sorted: progress may stand still between chunks but must not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    auto between = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; });
    EXPECT_GE(between, 2) << "several frames saw a partial download";
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(Network, UnsafeNamesAreRefusedBeforeAnyRequest) {
    auto hash = Hash128::Compute(std::string_view("x"));
    // Covers parent steps written plainly and percent-encoded, an encoded slash, a backslash, the
    // characters that would begin a query or fragment, a line break and the empty name.
    const std::string bad[] = {"../secret", "..",  "sub/../../etc", "a%2F..%2Fb", "%2e%2e",
                               "a\\b",      "a?b", "a#b",           "x\ny",       ""};
    for (auto& name : bad) {
        auto d = BundleCache::LoadFromCacheOrDownload(BundleUrl(name), hash);
        // The refusal comes within the call itself, before any frame has run.
        EXPECT_TRUE(d->isDone()) << name;
        EXPECT_NE(d->error().find("refused"), std::string::npos) << name << ": " << d->error();
    }
    // The overload keyed by version has to refuse as well as the one keyed by hash.
    auto v = BundleCache::LoadFromCacheOrDownload(BundleUrl("../secret"), 1);
    EXPECT_NE(v->error().find("refused"), std::string::npos);
    // Runs one frame, so that a request wrongly queued above would get its chance to start before
    // the count is read.
    Frames([] { return true; });
    EXPECT_EQ(server->RequestCount(), 0);
    EXPECT_FALSE(fs::exists(env.DataDir() + "/secret"));
}

TEST_F(Network, CyclicManifestIsReported) {
    AssetBundleManifest cyclic;
    auto h = Hash128::Compute(std::string_view("x"));
    cyclic.Add({"infodb", h, {"shared"}});
    cyclic.Add({"shared", h, {"infodb"}});
    AssetBundleBuilder b;
    b.Add(AssetBundleManifest::kAssetName, AssetType::Manifest, cyclic.ToJson());
    // Replaces the packed manifest on the served path, so FetchManifest() receives the cyclic one.
    WriteAll(Served() + "/Android/Android", b.Build());

    auto m = FetchManifest();
    // Two bundles that name each other form one cycle, not one for each starting point.
    ASSERT_EQ(m.cycles().size(), 1u);
    EXPECT_TRUE(logs().Contains("AssetBundleManifest: cyclic dependency infodb -> shared -> infodb"));
    // The walk goes from infodb to shared and back, then stops; a bundle isn't listed as its own
    // dependency.
    EXPECT_EQ(m.GetAllDependencies("infodb"), std::vector<std::string>{"shared"});
}

// The underscore keeps the fixture's name apart from engine::WebRequest, which the using directive
// makes visible here.
class WebRequest_ : public Network {};

TEST_F(WebRequest_, HeadGivesTheContentLengthAndGetTheBody) {
    auto size = fs::file_size(Served() + "/Android/shared");
    // The blocking call returns its answer directly, without frames; a 404 gives -1 instead of a
    // length.
    EXPECT_EQ(WebRequest::BlockingContentLength(BundleUrl("shared")), int64_t(size));
    EXPECT_EQ(WebRequest::BlockingContentLength(BundleUrl("missing")), -1);

    auto head = WebRequest::Head(BundleUrl("shared"));
    auto get = WebRequest::Get(BundleUrl("shared"));
    auto missing = WebRequest::Get(BundleUrl("missing"));
    ASSERT_TRUE(Frames([&] { return head->isDone() && get->isDone() && missing->isDone(); }));
    EXPECT_EQ(head->responseCode(), 200);
    // HEAD reports the size of the file in its header although the body stays empty.
    EXPECT_EQ(head->GetResponseHeader("content-length"), std::to_string(size));
    EXPECT_TRUE(head->bytes().empty());
    EXPECT_EQ(get->bytes(), ReadAll(Served() + "/Android/shared"));
    EXPECT_EQ(get->downloadedBytes(), size);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->error(), "HTTP 404");
    // Disposing drops the received bytes, so the body has to be compared before this.
    get->Dispose();
    EXPECT_TRUE(get->bytes().empty());
}

TEST_F(WebRequest_, PostSendsTheFormInOrderUrlEncoded) {
    httplib::Server echo;
    // The callback replaces httplib's default socket options, so only SO_REUSEADDR is set.
    echo.set_socket_options([](auto sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
    });
    // Written on the server thread and read by the test only after the join, so no lock is needed.
    // They are declared before the thread, so they outlive it.
    std::string body, type;
    echo.Post("/index.php/apis/registration/RegisterUser",
              [&](const httplib::Request& req, httplib::Response& res) {
                  body = req.body;
                  type = req.get_header_value("Content-Type");
                  res.set_content("done", "text/plain");
              });
    // Closes the connection after one request, so that stopping the server doesn't wait for an
    // idle client.
    echo.set_keep_alive_max_count(1);
    // Binding first makes the port known before the thread starts; the loop below then waits until
    // the server is listening.
    int port = echo.bind_to_any_port("127.0.0.1");
    std::thread t([&] { echo.listen_after_bind(); });
    while (!echo.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WebForm form;
    form.AddField("FBID", "42");
    form.AddField("EmailID", "a.b@example.com");
    form.AddField("Fullname", "Tavu R&D");
    form.AddField("Age", "");
    auto r = WebRequest::Post(
        "http://127.0.0.1:" + std::to_string(port) + "/index.php/apis/registration/RegisterUser", form);
    // The result is kept and asserted only after the join. An ASSERT here would return with the
    // thread still joinable, and its destructor would then end the process.
    bool done = Frames([&] { return r->isDone(); });
    echo.stop();
    t.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "done");
    // Fields keep the order they were added in. A space becomes "+", "&" and "@" are
    // percent-encoded, the dot stays, and the empty Age is still sent as "Age=".
    EXPECT_EQ(body, "FBID=42&EmailID=a.b%40example.com&Fullname=Tavu+R%26D&Age=");
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
}

TEST_F(WebRequest_, LimitsOfflineAndBadUrlsFailWithAnError) {
    // The 16 is the largest accepted response in bytes, far less than the bundle's size, and the
    // error message quotes it.
    auto small = WebRequest::Get(BundleUrl("shared"), {0, 16});
    ASSERT_TRUE(Frames([&] { return small->isDone(); }));
    EXPECT_EQ(small->error(), "response larger than 16 bytes");

    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://127.0.0.1/a b", ""}) {
        auto r = WebRequest::Get(url);
        // Malformed URLs fail within the call, so no frame is needed to see the error.
        EXPECT_TRUE(r->isDone()) << url;
        EXPECT_EQ(r->error(), "unsupported or malformed URL") << url;
    }
    Settings::Set("net.offline", "true");
    auto off = WebRequest::Get(BundleUrl("shared"));
    EXPECT_TRUE(off->isDone());
    EXPECT_NE(off->error().find("offline"), std::string::npos);
    EXPECT_EQ(WebRequest::BlockingContentLength(BundleUrl("shared")), -1);
    // The one request is the size-limited GET at the top; offline mode stopped the later GET and
    // the blocking call before they reached the server.
    EXPECT_EQ(server->RequestCount("/Android/shared"), 1);
}

TEST_F(WebRequest_, RefusedServerReportsTheStatus) {
    server->SetFailure(tools::ContentFailure::Refuse);
    auto r = WebRequest::Get(BundleUrl("shared"));
    ASSERT_TRUE(Frames([&] { return r->isDone(); }));
    // The server still answers at the HTTP level, so there is a status to report, unlike a failed
    // connection.
    EXPECT_EQ(r->responseCode(), 503);
    EXPECT_EQ(r->error(), "HTTP 503");
}

class Reachability_ : public Network {};

TEST_F(Reachability_, VerifiedOnlyWhenTheContentServerAnswersAsExpected) {
    // The fixture's Reset() gives this starting state. StartCheck() then moves to Checking at
    // once, before any frame.
    EXPECT_EQ(Reachability::state(), ReachabilityState::NotChecked);
    Reachability::StartCheck();
    EXPECT_EQ(Reachability::state(), ReachabilityState::Checking);
    EXPECT_FALSE(Reachability::IsVerified());
    // Waits for the check to end, not for success, so a failed check shows at once instead of
    // after the full time bound.
    ASSERT_TRUE(Frames([] { return Reachability::state() != ReachabilityState::Checking; }));
    EXPECT_TRUE(Reachability::IsVerified());
    EXPECT_EQ(server->RequestCount("/reachability"), 1);

    // One deviation from a working setup; `setup` applies it and `what` names it in failure
    // messages.
    struct Case {
        const char* what;
        std::function<void()> setup;
        ReachabilityState expected;
    };
    const Case cases[] = {
        {"another answer", [] { Settings::Set("net.reachability_expect", "portal"); },
         ReachabilityState::Mismatch},
        {"refused", [&] { server->SetFailure(tools::ContentFailure::Refuse); }, ReachabilityState::Error},
        {"forced offline", [] { Settings::Set("net.offline", "true"); }, ReachabilityState::Offline},
        {"no server setting", [] { Settings::Set("content.server", ""); }, ReachabilityState::Error},
    };
    for (auto& c : cases) {
        // Restores everything any case changes, so that each one starts from a state that would
        // verify and its result comes from its own setup alone. The order of the cases therefore
        // doesn't matter.
        Reachability::Reset();
        Settings::Set("content.server", server->BaseUrl());
        Settings::Set("net.offline", "false");
        Settings::Set("net.reachability_expect", "ok");
        server->SetFailure(tools::ContentFailure::None);
        // Has to follow the baseline above, which would otherwise undo it.
        c.setup();
        Reachability::StartCheck();
        ASSERT_TRUE(Frames([] { return Reachability::state() != ReachabilityState::Checking; })) << c.what;
        EXPECT_EQ(Reachability::state(), c.expected) << c.what;
        EXPECT_FALSE(Reachability::IsVerified()) << c.what;
    }
}

TEST_F(Reachability_, ChecksAgainAfterTheInterval) {
    Settings::Set("net.reachability_recheck", "10");
    server->SetFailure(tools::ContentFailure::Refuse);
    Reachability::StartCheck();
    ASSERT_TRUE(Frames([] { return Reachability::state() == ReachabilityState::Error; }));
    server->SetFailure(tools::ContentFailure::None);
    ServicePump::RunAll();
    // The server is healthy again by now, so only the interval holds the next check back.
    EXPECT_EQ(Reachability::state(), ReachabilityState::Error) << "no new check before the interval";
    // The clock counts microseconds: 10,000,000 are the 10 seconds set above. The test moves the
    // engine clock instead of waiting in real time.
    engine::Clock::Advance(10'000'000);
    // Waits for success itself, because the state is still Error until a frame starts the new
    // check.
    ASSERT_TRUE(Frames([] { return Reachability::IsVerified(); }));
    // The refused check counts as a request too, so the two are the failure and the success.
    EXPECT_EQ(server->RequestCount("/reachability"), 2);
}

// Derives from the plain test base because it builds its own small root and server and needs no
// packed bundles.
class ContentServer_ : public dttest::DtTest {};

TEST_F(ContentServer_, ServesOnlyFilesUnderItsRootAtItsPrefix) {
    WriteAll(env.DataDir() + "/root/Android/infodb", {'b'});
    // A real file just outside the root, so a 404 for "%2e%2e/secret" comes from the root limit
    // and not from a missing file.
    WriteAll(env.DataDir() + "/secret", {'s'});
    tools::ContentServerOptions o;
    o.root = env.DataDir() + "/root";
    o.prefix = "/dt3d-live/v_1_0_5/AssetBundles";
    o.keepAliveSeconds = 0;
    tools::ContentServer server(o);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    struct Case {
        const char* path;
        int status;
    };
    // Files answer only below the prefix. "AssetBundlesX" begins with the same characters and must
    // still fail, so the prefix has to end at a path separator. A directory gives 404, and
    // "/reachability" answers outside the prefix.
    const Case cases[] = {
        {"/dt3d-live/v_1_0_5/AssetBundles/Android/infodb", 200},
        {"/Android/infodb", 404},
        {"/dt3d-live/v_1_0_5/AssetBundlesX/Android/infodb", 404},
        {"/dt3d-live/v_1_0_5/AssetBundles/../../secret", 404},
        {"/dt3d-live/v_1_0_5/AssetBundles/%2e%2e/secret", 404},
        {"/dt3d-live/v_1_0_5/AssetBundles/Android", 404},
        {"/reachability", 200},
    };
    for (auto& c : cases) {
        auto res = client.Get(c.path);
        // The result is empty only when the exchange itself fails; a 404 is still a result, and
        // its status is compared next.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.status == 200 && std::string(c.path) != "/reachability") {
            EXPECT_EQ(res->body, "b");
        }
    }
    auto head = client.Head("/dt3d-live/v_1_0_5/AssetBundles/Android/infodb");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), "1");
    // Seven GETs plus the HEAD make 8, so requests answered with 404 are counted as well.
    EXPECT_EQ(server.RequestCount(), int(std::size(cases)) + 1);
}
