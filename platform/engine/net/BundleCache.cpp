/*
 * Fetches asset bundles by URL and keeps them on disk, in one folder per bundle name with the
 * content hash or version number as the file name. A request starts either from the cached file or
 * as a download, and PollAll, run by the service pump, moves it on until it completes with a
 * bundle or an error. BeginUse and EndUse bracket the building of a bundle's content with a marker
 * file; a marker that outlives its run makes the next request set the cached copy aside and
 * download again. The pending list and the use counts are static and have no lock, so calls must
 * not overlap across threads.
 */
#include "platform/engine/net/BundleCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleName.h"
#include "platform/engine/net/WebRequest.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Weak pointers, so the list does not keep a download alive: once its owners let go of it, it is
// no longer polled and PollAll drops the entry.
std::vector<std::weak_ptr<AssetBundleDownload>>& Pending() {
    static std::vector<std::weak_ptr<AssetBundleDownload>> v;
    return v;
}

// A null hash selects the version key: "infodb" with version 3 gives "infodb/v3.bundle" under the
// cache folder. The name becomes a folder, so callers must have it validated first.
std::string KeyFile(std::string_view name, const Hash128* hash, int version) {
    std::string file = hash ? hash->ToString() : fmt::format("v{}", version);
    return BundleCache::CacheDir() + "/" + std::string(name) + "/" + file + ".bundle";
}

// The URL's path must not climb out of the bundle folder, whatever the server would make of it.
std::string UrlProblem(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return "malformed URL";
    auto pathStart = url.find('/', scheme + 3);
    std::string path = pathStart == std::string::npos ? "" : url.substr(pathStart);
    // The bundle name is the last path segment; a query or fragment would hide what follows it.
    if (path.find_first_of("?#") != std::string::npos) return "URL holds a query or fragment";
    // Lowercased so that "%2E" and "%2e" are caught by the same test. The cast matters because
    // tolower is undefined for negative char values.
    std::string lower = path;
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find('\\') != std::string::npos || lower.find("%2e") != std::string::npos ||
        lower.find("%2f") != std::string::npos || lower.find("%5c") != std::string::npos)
        return "URL path holds an escaped separator or dot";
    // Whole segments are compared, so "/a/../b" is refused while a name such as "a..b" passes this
    // step.
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        auto seg = path.substr(start, end - start);
        if (seg == "." || seg == "..") return "URL path climbs with '..'";
        start = end + 1;
    }
    auto name = BundleName::FromUrl(url);
    if (!BundleName::IsValid(name)) return "invalid bundle name";
    return {};
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > AssetBundle::kMaxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // A file that got shorter since its size was taken fails the read and counts as unreadable.
    if (!in) return std::nullopt;
    return bytes;
}

// Writes through a temporary file and a rename, so a crash never leaves half a bundle under a
// valid key; older keys of the same bundle are removed.
bool Store(const std::string& name, const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::path dir = fs::path(path).parent_path();
    fs::create_directories(dir, ec);
    // The temporary file sits in the same folder, which keeps the rename within one file system.
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            DT_LOG_ERROR("BundleCache: cannot write {}", tmp);
            fs::remove(tmp, ec);
            return false;
        }
    }
    // Clears out everything but the new file, copies that were set aside included. If the rename
    // below then fails, the bundle is simply not cached and the next request downloads it.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path() != fs::path(tmp)) fs::remove(e.path(), ec);
    fs::rename(tmp, path, ec);
    if (ec) {
        DT_LOG_ERROR("BundleCache: cannot store {}: {}", name, ec.message());
        return false;
    }
    return true;
}

// How many users each bundle has in this run; an entry is erased when its count falls to zero.
std::map<std::string, int>& InUse() {
    static std::map<std::string, int> m;
    return m;
}

std::string MarkerFile(std::string_view name) {
    return BundleCache::CacheDir() + "/" + std::string(name) + "/unfinished";
}

// A marker left by an earlier run: that run never finished building the bundle's content.
void SetAsideIfUnfinished(const std::string& name) {
    // While the bundle is in use the marker belongs to this run and says nothing about an earlier
    // one.
    if (!BundleName::IsValid(name) || InUse().count(name)) return;
    std::error_code ec;
    if (!fs::exists(MarkerFile(name), ec)) return;
    // Removed before the copy is set aside, so one unfinished run is acted on once and not held
    // against the fresh download as well.
    fs::remove(MarkerFile(name), ec);
    BundleCache::SetAside(name, "the last start did not finish loading it");
}

// Registers the poll callback with the first request that gets this far; later requests just join
// the list.
std::shared_ptr<AssetBundleDownload> Start(std::shared_ptr<AssetBundleDownload> d) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ServicePump::Register("bundle-cache", 110, [] { BundleCache::PollAll(); });
    }
    Pending().push_back(d);
    return d;
}

}  // namespace

// A finished download reports 1 even when it failed, so success has to be read from the error. One
// waiting for its cached file has no request yet and reports 0.
float AssetBundleDownload::progress() const {
    if (mDone) return 1.0f;
    return mRequest ? mRequest->downloadProgress() : 0.0f;
}

// Falls back to 0 once Poll has taken the finished request.
uint64_t AssetBundleDownload::downloadedBytes() const {
    return mRequest ? mRequest->downloadedBytes() : 0;
}

void AssetBundleDownload::SetPriority(int priority) {
    if (mRequest) mRequest->priority = priority;
}

// A download that had already finished keeps its bundle and error. One that had not is marked
// done, so PollAll stops polling it.
void AssetBundleDownload::Dispose() {
    if (mRequest) mRequest->Dispose();
    mRequest.reset();
    // The owner stopped it (a shutdown, a chain given up): reported as the error, not logged as one.
    if (!mDone) {
        mStage = Stage::Done;
        mDone = true;
        mError = "disposed";
    }
}

void AssetBundleDownload::Complete(std::shared_ptr<AssetBundle> bundle, std::string error) {
    mStage = Stage::Done;
    mDone = true;
    mBundle = std::move(bundle);
    mError = std::move(error);
    if (!mError.empty()) DT_LOG_ERROR("BundleCache: {}", mError);
}

// Advances the download by one step. The cached file is read here and not when the request is
// made, so even a cached bundle completes only on a later poll. A cached file that fails its check
// turns into a download, which further polls then wait for.
void AssetBundleDownload::Poll() {
    const std::string file = KeyFile(mName, mByHash ? &mHash : nullptr, mVersion);
    if (mStage == Stage::Cached) {
        auto bytes = ReadFile(file);
        // A cached file is checked again: a damaged one is removed and fetched anew.
        if (bytes && (!mByHash || Hash128::Compute(*bytes) == mHash) && AssetBundle::Check(*bytes).empty()) {
            mFromCache = true;
            auto bundle = AssetBundle::LoadFromMemory(std::move(*bytes), mName);
            Complete(bundle, bundle ? "" : fmt::format("'{}' is not a valid asset bundle", mName));
            return;
        }
        DT_LOG_WARNING("BundleCache: cached copy of '{}' is damaged, downloading again", mName);
        std::error_code ec;
        fs::remove(file, ec);
        mRequest = WebRequest::Get(mUrl, {0, AssetBundle::kMaxBytes, true});
        mStage = Stage::Downloading;
        return;
    }
    if (mStage != Stage::Downloading || !mRequest || !mRequest->isDone()) return;
    // Moved into a local, so the response lives until this function returns while the download no
    // longer holds it.
    auto request = std::move(mRequest);
    if (!request->error().empty()) {
        Complete(nullptr, fmt::format("'{}' download failed: {}", mName, request->error()));
        return;
    }
    const auto& bytes = request->bytes();
    if (auto why = AssetBundle::Check(bytes); !why.empty()) {
        Complete(nullptr, fmt::format("'{}' is not a valid asset bundle: {}", mName, why));
        return;
    }
    if (mByHash) {
        auto got = Hash128::Compute(bytes);
        if (got != mHash) {
            Complete(nullptr, fmt::format("'{}' is not a valid asset bundle: content hash {} differs from {}",
                                          mName, got.ToString(), mHash.ToString()));
            return;
        }
    }
    // Reached only after the format and, for a request by hash, the content hash have passed, so a
    // rejected download is never cached. The result is not used: when the write fails, the bundle
    // still loads from the bytes in memory.
    Store(mName, file, bytes);
    auto bundle = AssetBundle::LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), mName);
    // Comes after the store and the copy above, since bytes may refer to data that the request
    // owns.
    request->Dispose();
    Complete(bundle, bundle ? "" : fmt::format("'{}' is not a valid asset bundle", mName));
}

// A refused request comes back already done with its error and never joins the pending list, so
// callers should test for completion right away and not wait for a poll.
std::shared_ptr<AssetBundleDownload> BundleCache::LoadFromCacheOrDownload(const std::string& url,
                                                                          const Hash128& hash) {
    auto d = std::make_shared<AssetBundleDownload>();
    d->mUrl = url;
    d->mName = std::string(BundleName::FromUrl(url));
    d->mHash = hash;
    d->mByHash = true;
    if (auto why = UrlProblem(url); !why.empty()) {
        d->Complete(nullptr, fmt::format("request for '{}' refused: {}", d->mName.substr(0, 64), why));
        return d;
    }
    if (!hash.isValid()) {
        d->Complete(nullptr, fmt::format("request for '{}' refused: no content hash", d->mName));
        return d;
    }
    // Must run before the cache lookup: setting a copy aside renames it, so the lookup then misses
    // and the bundle is downloaded.
    SetAsideIfUnfinished(d->mName);
    if (IsVersionCached(d->mName, hash)) {
        d->mStage = AssetBundleDownload::Stage::Cached;
    } else {
        d->mRequest = WebRequest::Get(url, {0, AssetBundle::kMaxBytes, true});
        d->mStage = AssetBundleDownload::Stage::Downloading;
    }
    return Start(d);
}

// Works like the overload by hash, but the content is checked only for a valid bundle format. The
// version number is the whole key, so changed content needs a new number or the cached copy is
// served again.
std::shared_ptr<AssetBundleDownload> BundleCache::LoadFromCacheOrDownload(const std::string& url,
                                                                          int version) {
    auto d = std::make_shared<AssetBundleDownload>();
    d->mUrl = url;
    d->mName = std::string(BundleName::FromUrl(url));
    d->mVersion = version;
    d->mByHash = false;
    if (auto why = UrlProblem(url); !why.empty()) {
        d->Complete(nullptr, fmt::format("request for '{}' refused: {}", d->mName.substr(0, 64), why));
        return d;
    }
    SetAsideIfUnfinished(d->mName);
    if (IsVersionCached(d->mName, version)) {
        d->mStage = AssetBundleDownload::Stage::Cached;
    } else {
        d->mRequest = WebRequest::Get(url, {0, AssetBundle::kMaxBytes, true});
        d->mStage = AssetBundleDownload::Stage::Downloading;
    }
    return Start(d);
}

std::string BundleCache::CacheDir() {
    return Paths::PersistentDataDir() + "/BundleCache";
}

bool BundleCache::ready() {
    std::error_code ec;
    fs::create_directories(CacheDir(), ec);
    // create_directories also returns false when the folder already exists, so the error code is
    // tested instead of the result.
    return !ec && fs::is_directory(CacheDir(), ec);
}

// Tells only that a file exists under this key; its content is verified when the download is
// polled. An invalid name is turned away before it can become part of a path.
bool BundleCache::IsVersionCached(std::string_view bundleName, const Hash128& hash) {
    if (!BundleName::IsValid(bundleName)) return false;
    std::error_code ec;
    return fs::is_regular_file(KeyFile(bundleName, &hash, 0), ec);
}

bool BundleCache::IsVersionCached(std::string_view bundleName, int version) {
    if (!BundleName::IsValid(bundleName)) return false;
    std::error_code ec;
    return fs::is_regular_file(KeyFile(bundleName, nullptr, version), ec);
}

bool BundleCache::ClearCache() {
    std::error_code ec;
    // A cache folder that does not exist is not an error, so clearing an empty cache succeeds.
    // Markers and copies set aside go with it.
    fs::remove_all(CacheDir(), ec);
    if (ec) {
        DT_LOG_ERROR("BundleCache: cannot clear {}: {}", CacheDir(), ec.message());
        return false;
    }
    return true;
}

// Takes the bundle name out of a label: "bundle:infodb:main" gives "infodb", and so does
// "bundle:infodb", because a missing second colon leaves the rest whole. Another prefix or an
// invalid name gives an empty string.
std::string BundleCache::OriginOf(std::string_view label) {
    constexpr std::string_view kPrefix = "bundle:";
    if (label.substr(0, kPrefix.size()) != kPrefix) return {};
    label.remove_prefix(kPrefix.size());
    std::string_view name = label.substr(0, label.find(':'));
    return BundleName::IsValid(name) ? std::string(name) : std::string();
}

void BundleCache::BeginUse(const std::string& bundleName) {
    // The count rises on each call, but only the step from 0 to 1 goes on to write the marker, so
    // nested uses share one.
    if (!BundleName::IsValid(bundleName) || InUse()[bundleName]++ > 0) return;
    std::error_code ec;
    if (!fs::is_directory(CacheDir() + "/" + bundleName, ec)) return;  // not from the cache
    // The temporary stream closes at the end of the statement, so the marker is written before the
    // caller starts on the content.
    std::ofstream(MarkerFile(bundleName), std::ios::trunc) << "loading\n";
}

void BundleCache::EndUse(const std::string& bundleName, bool ok) {
    auto it = InUse().find(bundleName);
    // Without a matching BeginUse nothing happens, even when ok is false.
    if (it == InUse().end()) return;
    // The marker stays until the last user ends, since a crash before that would still leave the
    // content unfinished.
    if (--it->second <= 0) {
        InUse().erase(it);
        std::error_code ec;
        fs::remove(MarkerFile(bundleName), ec);
    }
    // Applies even while others still use the bundle; a loaded bundle reads from memory, not from
    // this file.
    if (!ok) SetAside(bundleName, "content in it was refused");
}

// Renames "v3.bundle" to "v3.bundle.aside", a name the cache lookup does not match, so the next
// request downloads. A bundle without a cache folder yields no files and no log line.
void BundleCache::SetAside(const std::string& bundleName, std::string_view why) {
    if (!BundleName::IsValid(bundleName)) return;
    std::error_code ec;
    bool any = false;
    for (auto& e : fs::directory_iterator(CacheDir() + "/" + bundleName, ec)) {
        if (e.path().extension() != ".bundle") continue;
        // A separate error code, so one failed rename neither disturbs the directory walk nor
        // stops the other files from being tried.
        std::error_code rec;
        fs::rename(e.path(), e.path().string() + ".aside", rec);
        any = any || !rec;
    }
    if (any)
        DT_LOG_ERROR("BundleCache: '{}': {}; the cached copy is set aside until it is downloaded again",
                     bundleName, why);
}

void BundleCache::PollAll() {
    // Loops over a copy, so a request started during a poll cannot invalidate the loop; it gets
    // its turn on the next call. Holding the locked pointer keeps the download alive while it is
    // polled.
    auto snapshot = Pending();
    for (auto& w : snapshot)
        if (auto d = w.lock(); d && !d->mDone) d->Poll();
    auto& p = Pending();
    // Drops downloads that are done or have no owner left. A finished one lives on with its owner,
    // who reads the result from it.
    p.erase(std::remove_if(p.begin(), p.end(),
                           [](auto& w) {
                               auto d = w.lock();
                               return !d || d->mDone;
                           }),
            p.end());
}

}  // namespace engine
