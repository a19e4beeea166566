#include "core/SavedData.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/engine/EnumName.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/io/DiskWriter.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace dt {
namespace {

using engine::PlayerPrefs;

std::optional<std::string> FilePath(SavedData::LOCAL_DISK_DATA dataId, std::string_view objName) {
    // Checked here as well, so a bad name gives only the facade's own log line.
    if (objName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    return engine::Files::DataFilePath(SavedData::Name(dataId) + std::string(objName) + ".bin");
}

// Files that are there but did not read, by path: kept aside before they are written again.
std::set<std::string>& UnreadablePaths() {
    static std::set<std::string> paths;
    return paths;
}

constexpr int kMaxKeptAside = 1000;

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

struct Job {
    std::string path;
    Bytes bytes;
    SavedData::LOCAL_DISK_DATA dataId{};
    bool named = false;
    bool logFailure = true;
    uint64_t seq = 0;
};

// One finished write: failed (why) or on disk (why empty).
struct WriteFailure {
    std::string path;
    SavedData::LOCAL_DISK_DATA dataId{};
    bool named = false;
    bool logFailure = true;
    std::string why;
};

// The save files' side of the engine's disk writer: the frame's batch is the main thread's; the
// newest bytes per path and the finished writes are shared with the writer's jobs under the mutex.
class SaveWriter {
public:
    // One per process: a forked child keeps no parent's batch. The disk writer is made first, so
    // it outlives this at exit.
    static SaveWriter& Get() {
        engine::DiskWriter::Start();
        static std::unique_ptr<SaveWriter> writer;
        if (!writer || writer->mPid != ::getpid()) {
            (void)writer.release();  // a parent's state is not ours to free
            writer = std::make_unique<SaveWriter>();
        }
        return *writer;
    }

    SaveWriter() : mPid(::getpid()) {}
    ~SaveWriter() {
        HandOff();
        engine::DiskWriter::WaitIdle();
    }

    // Replaces the bytes of a file already changed this frame, else adds the file to the batch.
    void Stage(Job job) {
        std::lock_guard lock(mMutex);
        job.seq = ++mSeq;
        mLatest[job.path] = {job.seq, job.bytes};
        for (Job& j : mBatch) {
            if (j.path == job.path) {
                j = std::move(job);
                return;
            }
        }
        mBatch.push_back(std::move(job));
    }

    void HandOff() {
        std::vector<Job> batch;
        {
            std::lock_guard lock(mMutex);
            batch.swap(mBatch);
        }
        if (batch.empty()) return;
        // One job for the frame's files: their results are reported together.
        engine::DiskWriter::Post([this, batch = std::move(batch)] {
            std::vector<WriteFailure> done;
            for (const Job& job : batch) done.push_back(Write(job));
            std::lock_guard lock(mMutex);
            for (WriteFailure& f : done) mFailures.push_back(std::move(f));
        });
    }

    // Until everything handed off is on disk or failed.
    void WaitIdle() { engine::DiskWriter::WaitIdle(); }

    Bytes Pending(const std::string& path) {
        std::lock_guard lock(mMutex);
        auto it = mLatest.find(path);
        return it == mLatest.end() ? nullptr : it->second.second;
    }

    std::vector<WriteFailure> TakeFailures() {
        std::lock_guard lock(mMutex);
        return std::exchange(mFailures, {});
    }

private:
    // On the writer: one file, staged bytes dropped once they are on disk (or failed).
    WriteFailure Write(const Job& job) {
        std::string why;
        try {
            if (!engine::Files::WriteAllBytes(job.path, *job.bytes)) why = "could not write " + job.path;
        } catch (const std::exception& e) {
            why = e.what();
        }
        std::lock_guard lock(mMutex);
        if (auto it = mLatest.find(job.path); it != mLatest.end() && it->second.first == job.seq)
            mLatest.erase(it);
        return {job.path, job.dataId, job.named, job.logFailure, why};
    }

    pid_t mPid;
    std::mutex mMutex;
    std::vector<Job> mBatch;
    std::unordered_map<std::string, std::pair<uint64_t, Bytes>> mLatest;
    std::vector<WriteFailure> mFailures;
    uint64_t mSeq = 0;
};

// Main-thread state of the write contract.
std::set<std::string>& FailedPaths() {  // files whose last finished write failed
    static std::set<std::string> paths;
    return paths;
}
bool gFlushFailed = false;
bool gHooked = false;

void HookFrameAndApplication() {
    if (gHooked) return;
    gHooked = true;
    engine::World::AddPhaseHook(
        engine::Phase::EndOfFrame, "SavedData.HandOff",
        [] {
            SaveWriter::Get().HandOff();
            SavedData::ReportWriterFailures();
        },
        1 << 20);
    engine::World::AddApplicationHook("SavedData.Flush", [](engine::World::AppEvent) { SavedData::Flush(); });
}

}  // namespace

void SavedData::ReportWriterFailures() {
    std::set<std::string> logged;  // one line per member and reason in one report
    for (WriteFailure& f : SaveWriter::Get().TakeFailures()) {
        if (f.why.empty()) {
            FailedPaths().erase(f.path);
            continue;
        }
        // One line per spell of failures of a file: the first since a write of it landed.
        if (f.logFailure && !FailedPaths().contains(f.path) &&
            logged.insert(Name(f.dataId) + (f.named ? "+" : "-") + f.why).second)
            Fail(f.dataId, f.named, "write", f.why);
        FailedPaths().insert(f.path);
        gFlushFailed = true;
    }
}

void SavedData::Drain() {
    SaveWriter& w = SaveWriter::Get();
    w.HandOff();
    w.WaitIdle();
    ReportWriterFailures();
}

bool SavedData::Flush() {
    Drain();
    const bool prefs = PlayerPrefs::Flush();
    return !std::exchange(gFlushFailed, false) && prefs;
}

std::string SavedData::Name(INT_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(FLOAT_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(STR_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(LOCAL_DISK_DATA id) {
    return engine::EnumName(id);
}

void SavedData::StoreData(INT_PREF prefId, int value_) {
    PlayerPrefs::SetInt(Name(prefId), value_);
    PlayerPrefs::Save();
}
void SavedData::StoreData(FLOAT_PREF prefId, float value_) {
    PlayerPrefs::SetFloat(Name(prefId), value_);
}
void SavedData::StoreData(STR_PREF prefId, std::string_view value_) {
    PlayerPrefs::SetString(Name(prefId), value_);
}
int SavedData::GetData(INT_PREF prefId) {
    return PlayerPrefs::GetInt(Name(prefId));
}
float SavedData::GetData(FLOAT_PREF prefId) {
    return PlayerPrefs::GetFloat(Name(prefId));
}
std::string SavedData::GetData(STR_PREF prefId) {
    return PlayerPrefs::GetString(Name(prefId));
}
int SavedData::GetDataWithDefaultValues(INT_PREF prefId, int defaultValue) {
    return PlayerPrefs::GetInt(Name(prefId), defaultValue);
}
float SavedData::GetDataWithDefaultValues(FLOAT_PREF prefId, float defaultValue) {
    return PlayerPrefs::GetFloat(Name(prefId), defaultValue);
}
std::string SavedData::GetDataWithDefaultValues(STR_PREF prefId, std::string_view defaultValue) {
    return PlayerPrefs::GetString(Name(prefId), defaultValue);
}

bool SavedData::Exists(LOCAL_DISK_DATA dataId, std::string_view objName) {
    std::optional<std::string> path = FilePath(dataId, objName);
    return path && (SaveWriter::Get().Pending(*path) || engine::Files::Exists(*path));
}

engine::nrbf::ReadLimits SavedData::FileLimits() {
    engine::nrbf::ReadLimits limits;
    limits.maxDepth = 32;
    limits.maxMembers = 512;
    limits.maxRecords = 1u << 16;
    limits.maxItems = 1u << 18;
    limits.maxStringBytes = kMaxFileBytes;
    return limits;
}

void SavedData::Fail(LOCAL_DISK_DATA dataId, bool named, std::string_view op, std::string_view why) {
    std::string line = "LOCAL_DISK_DATA:" + Name(dataId) + std::string(op) + " Error:" + std::string(why);
    // The named forms (one file per timer) report as ordinary lines: a missing timer file is usual.
    if (named)
        engine::Log::Info(line);
    else
        engine::Log::Error(line);
}

void SavedData::Unreadable(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                           std::string_view why) {
    Fail(dataId, named, "read", why);
    if (std::optional<std::string> path = FilePath(dataId, objName); path && engine::Files::Exists(*path))
        UnreadablePaths().insert(*path);
}

void SavedData::Readable(LOCAL_DISK_DATA dataId, std::string_view objName) {
    if (UnreadablePaths().empty()) return;
    if (std::optional<std::string> path = FilePath(dataId, objName)) UnreadablePaths().erase(*path);
}

// Renames a file that did not read to the first free "<file>.unreadable[-n]"; false when it is
// still in the way (the write must not replace it).
bool SavedData::KeepAsideIfUnreadable(LOCAL_DISK_DATA dataId, const std::string& path, bool named,
                                      bool logFailure) {
    namespace fs = std::filesystem;
    auto it = UnreadablePaths().find(path);
    if (it == UnreadablePaths().end()) return true;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        UnreadablePaths().erase(it);
        return true;
    }
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        std::string aside = path + ".unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) break;
        UnreadablePaths().erase(it);
        const std::string line = "LOCAL_DISK_DATA:" + Name(dataId) + " unreadable file kept as " +
                                 fs::path(aside).filename().string();
        if (named)
            engine::Log::Info(line);
        else
            engine::Log::Warning(line);
        return true;
    }
    if (logFailure)
        Fail(dataId, named, "write",
             "the unreadable " + path + " could not be kept aside" +
                 (ec ? ": " + ec.message() : std::string()));
    return false;
}

bool SavedData::Write(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                      engine::nrbf::WriteResult encoded, bool logFailure) {
    auto fail = [&](std::string_view why) {
        if (logFailure) Fail(dataId, named, "write", why);
        return false;
    };
    if (!encoded.ok()) return fail(encoded.error);
    std::optional<std::string> path = FilePath(dataId, objName);
    if (!path) return fail("invalid file name");
    // Never over a file that could not be read: it may hold progress a later build can recover.
    if (!KeepAsideIfUnreadable(dataId, *path, named, logFailure)) return false;
    SaveWriter& writer = SaveWriter::Get();
    if (engine::World::InFrame()) {
        HookFrameAndApplication();
        // Write-through: the first change of a frame waits until earlier frames' writes are on disk.
        engine::DiskWriter::AwaitEarlierFrames();
        ReportWriterFailures();
        // False while the file's last finished write failed: what is on disk is older.
        const bool earlierFailed = FailedPaths().contains(*path);
        writer.Stage({*path, std::make_shared<const std::vector<uint8_t>>(std::move(encoded.bytes)), dataId,
                      named, logFailure});
        return !earlierFailed;
    }
    // Outside a frame: after everything staged, at once, whole on disk at return.
    Drain();
    // Temporary file, sync, rename: a kill or a full disk at any moment leaves the previous file.
    bool written = false;
    try {
        written = engine::Files::WriteAllBytes(*path, encoded.bytes);
    } catch (const std::exception& e) {
        FailedPaths().insert(*path);
        return fail(e.what());
    }
    if (!written) {
        FailedPaths().insert(*path);
        return fail("could not write " + *path);
    }
    FailedPaths().erase(*path);
    return true;
}

std::optional<std::vector<uint8_t>> SavedData::ReadBytes(LOCAL_DISK_DATA dataId, std::string_view objName,
                                                         bool named) {
    std::optional<std::string> path = FilePath(dataId, objName);
    if (!path) {
        Fail(dataId, named, "read", "invalid file name");
        return std::nullopt;
    }
    if (Bytes pending = SaveWriter::Get().Pending(*path)) return *pending;  // newer than the disk
    if (!engine::Files::Exists(*path)) {
        Fail(dataId, named, "read", "Could not find file " + *path);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAllBytes(*path, kMaxFileBytes);
    if (!bytes) Unreadable(dataId, objName, named, "could not read " + *path + " (unreadable or too large)");
    return bytes;
}

}  // namespace dt
