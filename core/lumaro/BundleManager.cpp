/*
 * Runs the game's downloadable bundles from manifest to loaded asset. Initialize() creates the
 * downloader and asks for the manifest; its callback checks the result or falls back to the copy
 * on disk, creates the bank, and starts a coroutine that fills mManifest, at which point IsReady()
 * turns true. From then on, download requests go to the downloader, and finished bundles come back
 * through cbDownloadBundleFinished() into the bank. Questions about loading and progress, and
 * unloading, combine bank, manifest and downloader, following dependencies with a fresh Walk for
 * each call. Update() has to run each frame for downloads to advance.
 */
#include "core/lumaro/BundleManager.h"

#include <algorithm>

#include "core/lumaro/DownloadProcess.h"
#include "core/lumaro/Utility.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/AssetBundle.h"
#include "platform/engine/net/BundleCache.h"
#include "platform/engine/net/BundleName.h"

namespace dt {

// One dependency walk: the chain being followed (to see a cycle) and every bundle met (so a bundle
// reached by two paths counts once).
struct BundleManager::Walk {
    // The set belongs to the manager and outlives the walk, while path and visited start empty. A
    // Walk therefore serves one top-level call and must not be reused for a second one.
    explicit Walk(std::set<std::string>& reported) : reportedCycles(reported) {}
    std::vector<std::string> path;
    std::set<std::string> visited;
    // Each cycle is logged once per run, not on every poll.
    std::set<std::string>& reportedCycles;

    // False when the name closes a cycle (logged) or was met before.
    bool Enter(const std::string& name) {
        // The path is searched before visited because every name on the path is also in visited:
        // the other order would treat a cycle as an ordinary repeat and never log it.
        if (std::find(path.begin(), path.end(), name) != path.end()) {
            std::string chain;
            // The chain starts at the first occurrence of the name, leaving out whatever led into
            // the cycle. With the path X, A, B and the name A, the key is "A -> B -> A", the same
            // as when the walk starts at A.
            for (auto it = std::find(path.begin(), path.end(), name); it != path.end(); ++it)
                chain += *it + " -> ";
            if (reportedCycles.insert(chain + name).second)
                DT_LOG_ERROR("[BundleManager] cyclic dependency {}{}: not followed further", chain, name);
            return false;
        }
        // A shared dependency is on no current path but already in the set, so insert() reports
        // false and the caller skips it and everything below it.
        return visited.insert(name).second;
    }
};

struct BundleManager::ProgressSum {
    int downloadedFiles = 0;
    int totalFiles = 0;
    int64_t downloadedBytes = 0;
    int64_t totalBytes = 0;
    float progress = 0;  // sum of each bundle's own progress
};

std::string BundleManager::MANIFEST_FILE() {
    return engine::Files::PersistentDataPath() + "/" + MANIFEST_ASSET;
}

std::string BundleManager::ContentBaseUrl() {
    std::string server = engine::Settings::GetString("content.server");
    // The missing setting is only logged; the result is then the bundle path alone.
    if (server.empty()) DT_LOG_ERROR("[BundleManager] no content.server setting: bundles cannot download");
    return server + engine::Settings::GetString("content.bundle_path", kDefaultBundlePath);
}

BundleManager* BundleManager::CreateInstance() {
    engine::GameObject* go = engine::GameObject::Create("[BundleManager]");
    auto* manager = go->AddComponent<BundleManager>();
    // The instance is stored here because Start() destroys the object of any manager that is not
    // the stored one.
    StoreInstance(manager);
    engine::DontDestroyOnLoad(go);
    return manager;
}

void BundleManager::DestroyInstance() {
    ForgetInstance();
}

void BundleManager::Initialize(const std::string& baseUrl_) {
    // The downloader's existence marks the manager as initialised. A second call keeps the first
    // address and downloader, so running downloads and their callbacks are not disturbed.
    if (mDownloader) {
        DT_LOG_WARNING("[BundleManager] already initialised with {}", mBaseURL);
        return;
    }
    mBaseURL = baseUrl_;
    mDownloader = std::make_unique<BundleDownloader>(BundleURL());
    // The callbacks hold a Ref and test it before use, so a result arriving when the manager is
    // gone is dropped. Both are set before DownloadManifest(), so that no result can come without
    // a receiver.
    engine::Ref<BundleManager> self(this);
    mDownloader->onManifestFinished = [self](std::shared_ptr<engine::AssetBundle> bundle,
                                             const std::string& error, const std::vector<uint8_t>& bytes) {
        if (self) self->cbDownloadManifestFinished(std::move(bundle), error, bytes);
    };
    mDownloader->onBundleFinished = [self](const std::string& name,
                                           std::shared_ptr<engine::AssetBundle> bundle,
                                           const std::string& error) {
        if (self) self->cbDownloadBundleFinished(name, std::move(bundle), error);
    };
    mDownloader->DownloadManifest();
}

std::string BundleManager::BundleURL() const {
    // BaseURL() already ends in a slash, and another closes the result because file names are
    // appended directly: base "B" and platform "P" give "B/P/".
    return BaseURL() + Utility::GetPlatformForAssetBundles() + "/";
}

void BundleManager::Start() {
    if (!IsInstance()) engine::Destroy(gameObject());
}

void BundleManager::Update() {
    if (mDownloader) mDownloader->Update();
}

void BundleManager::OnDestroy() {
    ReleaseInstance();
}

// Settles which manifest bundle this run uses: the downloaded one if it can be read, otherwise the
// copy on disk. With neither, no bank is created and IsReady() stays false.
void BundleManager::cbDownloadManifestFinished(std::shared_ptr<engine::AssetBundle> manifestBundle_,
                                               const std::string& error_,
                                               const std::vector<uint8_t>& manifestBytes_) {
    std::string error = error_;
    // A bundle without a readable manifest must not replace the good copy on disk.
    if (error.empty() && (!manifestBundle_ || !engine::AssetBundleManifest::FromBundle(*manifestBundle_))) {
        error = "'AssetBundleManifest' is not a valid asset bundle.";
        if (manifestBundle_) manifestBundle_->Unload(false);
        manifestBundle_ = nullptr;
    }
    const std::string file = MANIFEST_FILE();
    if (error.empty()) {
        // Only bytes that passed the check above are written. A failed write is logged and the
        // start goes on, since the bundle in memory is still usable.
        if (!engine::Files::WriteAllBytes(file, manifestBytes_))
            DT_LOG_ERROR(
                "[BundleManager] could not write the cached manifest {}; the next start needs the network",
                file);
    } else {
        DT_LOG_WARNING("[BundleManager] Manifest Loading from: {}", file);
        if (!engine::Files::Exists(file)) {
            DT_LOG_ERROR("[BundleManager] {}", error);
            return;
        }
        // The copy on disk is read under the same size limit as the network download. A failed
        // read leaves manifestBundle_ null, which the next check reports together with the
        // original error.
        auto bytes = engine::Files::ReadAllBytes(file, ManifestDownloadProcess::kMaxBytes);
        if (bytes)
            manifestBundle_ =
                engine::AssetBundle::LoadFromMemory(std::move(*bytes), Utility::GetPlatformForAssetBundles());
        if (!manifestBundle_) {
            DT_LOG_ERROR("[BundleManager] {}; the cached manifest {} is unreadable", error, file);
            return;
        }
    }
    // The bank exists before the coroutine can set mManifest, so there is a period with a bank but
    // no manifest. That is why the methods below test the two separately.
    mBank = std::make_unique<BundleBank>(manifestBundle_);
    StartCoroutine(LoadManifest(manifestBundle_));
}

// Takes the shared pointer by value so that the coroutine itself keeps the bundle alive across its
// suspensions; a reference could dangle once the callback has returned.
engine::Routine BundleManager::LoadManifest(std::shared_ptr<engine::AssetBundle> manifestBundle) {
    if (!engine::BundleCache::ready()) co_await engine::EndOfFrame{};
    auto request = manifestBundle->LoadAssetAsync(MANIFEST_ASSET, engine::AssetType::Manifest);
    while (!request->isDone()) co_await engine::NextFrame{};
    auto asset = request->asset();
    auto manifest = asset ? engine::AssetBundleManifest::FromJson(asset->text()) : std::nullopt;
    if (!manifest) {
        DT_LOG_ERROR("[BundleManager] the manifest bundle holds no readable '{}'", MANIFEST_ASSET);
        co_return;
    }
    // Assigned last and only after successful parsing, because this is what IsReady() tests. On
    // the failure path above it stays empty and download requests keep being turned away.
    mManifest = std::move(*manifest);
}

void BundleManager::cbDownloadBundleFinished(const std::string& name_,
                                             std::shared_ptr<engine::AssetBundle> assetBundle_,
                                             const std::string& error_) {
    // A failed bundle never reaches the bank, so it still counts as not loaded and a later request
    // asks for it again.
    if (!error_.empty() || !assetBundle_) {
        DT_LOG_ERROR("[BundleManager] {} : {}", name_, error_);
        return;
    }
    if (mBank) mBank->AddBundle(name_, std::move(assetBundle_));
}

int BundleManager::DownloadAndLoadBundle(const std::string& bundleName_, int priority_,
                                         bool withDependancy_) {
    if (!IsReady() || !mBank || !mDownloader) {
        DT_LOG_WARNING("[BundleManager] '{}' requested before the manifest is ready: not downloaded",
                       bundleName_);
        // Returns 1 because 0 would tell the caller that nothing is missing.
        return 1;
    }
    Walk walk(mReportedCycles);
    return CountAndDownload(bundleName_, priority_, withDependancy_, walk);
}

// Returns how many bundles met for the first time in this walk are absent from the bank. If A
// needs B and C, both need D, and only B is loaded, the sum is A 1, B 0, D 1 (through B), C 1, and
// D again 0, so 3.
int BundleManager::CountAndDownload(const std::string& name, int priority, bool withDependancy, Walk& walk) {
    if (!walk.Enter(name)) return 0;
    int count = 0;
    if (!mBank->IsLoaded(name)) {
        // Counted before the checks, so a name that is refused still adds one: it is missing from
        // the bank all the same.
        count = 1;
        if (!engine::BundleName::IsValid(name))
            DT_LOG_ERROR("[BundleManager] invalid bundle name '{}': not downloaded", name);
        else if (!mManifest->Contains(name))
            DT_LOG_ERROR("[BundleManager] '{}' is not in the manifest: not downloaded", name);
        else
            mDownloader->DownloadBundle(name, mManifest->GetAssetBundleHash(name), priority);
    }
    // Dependencies are followed even when the bundle itself is loaded, since they may have been
    // unloaded or never requested.
    if (withDependancy) {
        walk.path.push_back(name);
        for (const std::string& dep : mManifest->GetDirectDependencies(name))
            count += CountAndDownload(dep, priority, true, walk);
        walk.path.pop_back();
    }
    return count;
}

// Needs no walk, because the manifest's own list names the bundles directly. It also returns 0
// before the manifest is ready, so callers must check IsReady() before reading 0 as complete.
int BundleManager::DownloadAndLoadAllBundles() {
    if (!IsReady() || !mBank || !mDownloader) return 0;
    int count = 0;
    for (const std::string& name : mManifest->GetAllAssetBundles()) {
        if (mBank->IsLoaded(name)) continue;
        mDownloader->DownloadBundle(name, mManifest->GetAssetBundleHash(name), 2);
        ++count;
    }
    return count;
}

bool BundleManager::IsBundleLoaded(const std::string& bundleName_, bool withDependancy_) const {
    if (!mBank) return false;
    Walk walk(mReportedCycles);
    return IsLoadedWalk(bundleName_, withDependancy_, walk);
}

bool BundleManager::IsLoadedWalk(const std::string& name, bool withDependancy, Walk& walk) const {
    // A bundle met before was loaded (the walk stops at the first that is not); a cycle adds nothing.
    if (!walk.Enter(name)) return true;
    if (!mBank->IsLoaded(name)) return false;
    // Between the creation of the bank and the end of LoadManifest() the dependencies are unknown,
    // so only the bundle itself is judged.
    if (!withDependancy || !mManifest) return true;
    walk.path.push_back(name);
    bool all = true;
    for (const std::string& dep : mManifest->GetDirectDependencies(name))
        if (!(all = IsLoadedWalk(dep, true, walk))) break;
    walk.path.pop_back();
    return all;
}

bool BundleManager::TryGetProgress(const std::string& bundleName_, int& downloadedFiles_, int& totalFiles_,
                                   int64_t& downloadedBytes_, int64_t& totalBytes_, float& progress_,
                                   bool withDependancy_) const {
    downloadedFiles_ = 0;
    // One total file is the default, so a valid name asked about before the manifest is ready
    // reads as 0 of 1 files.
    totalFiles_ = 1;
    downloadedBytes_ = 0;
    totalBytes_ = 0;
    progress_ = 0;
    if (!engine::BundleName::IsValid(bundleName_)) return false;
    if (!IsReady() || !mBank || !mDownloader) return true;  // nothing loaded yet
    // A name absent from the manifest is still accepted if the bank holds it or the downloader is
    // working on it.
    if (!mManifest->Contains(bundleName_) && !mBank->IsLoaded(bundleName_) &&
        !mDownloader->IsDownloading(bundleName_))
        return false;
    ProgressSum sum;
    Walk walk(mReportedCycles);
    AddProgress(bundleName_, withDependancy_, walk, sum);
    downloadedFiles_ = sum.downloadedFiles;
    totalFiles_ = sum.totalFiles;
    downloadedBytes_ = sum.downloadedBytes;
    totalBytes_ = sum.totalBytes;
    // The share of the whole set: every bundle weighs one file, however deep it sits.
    progress_ = sum.totalFiles > 0 ? sum.progress / float(sum.totalFiles) : 0.f;
    return sum.totalFiles > 0;
}

// Adds one bundle, then its dependencies, to the sum. With one bundle loaded and one half
// downloaded, progress adds up to 1.5 over 2 files, which the caller turns into 0.75, with 1 file
// downloaded.
void BundleManager::AddProgress(const std::string& name, bool withDependancy, Walk& walk,
                                ProgressSum& sum) const {
    if (!walk.Enter(name)) return;
    int64_t total = mDownloader->GetSizeTotal(name);
    int64_t downloaded = 0;
    float progress = 0;
    int files = 0;
    // The downloader is asked first and fills in the numbers of a running download; files stays 0,
    // as the bundle is not finished. Hence the empty branch.
    if (mDownloader->TryGetProgress(name, downloaded, total, progress)) {
    } else if (mBank->IsLoaded(name)) {
        files = 1;
        // Nothing is left to fetch for a loaded bundle, so the downloader's total size counts as
        // fully downloaded.
        downloaded = total;
        progress = 1;
    } else {
        // Clears whatever the failed query may have left in its output arguments. The total is
        // kept, so the waiting bundle still weighs in the byte sum.
        downloaded = 0;
        progress = 0;
    }
    sum.downloadedFiles += files;
    sum.totalFiles += 1;
    sum.downloadedBytes += downloaded;
    sum.totalBytes += total;
    sum.progress += progress;
    if (!withDependancy) return;
    walk.path.push_back(name);
    for (const std::string& dep : mManifest->GetDirectDependencies(name)) AddProgress(dep, true, walk, sum);
    walk.path.pop_back();
}

std::shared_ptr<engine::AssetBundle> BundleManager::GetLoadedBundle(const std::string& bundleName_) const {
    return mBank ? mBank->GetBundle(bundleName_) : nullptr;
}

std::shared_ptr<BundleAssetLoadProcess> BundleManager::GetLoadAssetProcess(
    const std::string& bundleName_, const std::string& assetName_,
    std::optional<engine::AssetType> type_) const {
    auto bundle = GetLoadedBundle(bundleName_);
    if (!bundle) DT_LOG_ERROR("[BundleManager] GetLoadAssetProcess: bundle '{}' is not loaded", bundleName_);
    // The process is created even when the bundle is null, so callers always get an object and the
    // missing bundle shows in the log.
    return std::make_shared<ActualBundleAssetLoadProcess>(std::move(bundle), assetName_, type_);
}

std::shared_ptr<SceneLoadProcess> BundleManager::GetLoadSceneProcess(const std::string& bundleName_,
                                                                     const std::string& sceneName_,
                                                                     engine::LoadSceneMode mode_) const {
    auto bundle = GetLoadedBundle(bundleName_);
    if (!bundle) DT_LOG_ERROR("[BundleManager] GetLoadSceneProcess: bundle '{}' is not loaded", bundleName_);
    return std::make_shared<ActualBundleSceneLoadProcess>(std::move(bundle), sceneName_, mode_);
}

void BundleManager::UnloadBundle(const std::string& bundleName_, bool force_, bool withDependancy_) {
    if (!mBank) return;
    Walk walk(mReportedCycles);
    UnloadWalk(bundleName_, force_, withDependancy_, walk);
}

// Unloads a bundle before its dependencies, and goes on to them whether or not the bundle itself
// was loaded. Without a manifest only the named bundle is unloaded.
void BundleManager::UnloadWalk(const std::string& name, bool force, bool withDependancy, Walk& walk) {
    if (!walk.Enter(name)) return;
    mBank->UnloadBundle(name, force);
    if (!withDependancy || !mManifest) return;
    walk.path.push_back(name);
    for (const std::string& dep : mManifest->GetDirectDependencies(name)) UnloadWalk(dep, force, true, walk);
    walk.path.pop_back();
}

void BundleManager::ForceUnloadAllBundles() {
    if (mBank) mBank->ForceUnloadAllBundles();
}

}  // namespace dt
