/*
 * Reads whole files up to a size limit and replaces files so that a reader finds either the old or
 * the new content. A write goes to a temporary file beside the target, is flushed, renamed over
 * it, and the folder is flushed last. Failures come back as an empty optional or false, mostly
 * with a log line. A test hook is called at stages of each write so that tests can interrupt it.
 */
#include "platform/engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

// Shared by all writes and read without a lock, so change it only while no write is running.
std::function<void(Files::WriteStage)> gHook;

void Stage(Files::WriteStage stage) {
    if (gHook) gHook(stage);
}

// Reads errno, so call it before another system call can change the value.
std::string Err() {
    return std::strerror(errno);
}

// Repeats write until all bytes are out, as one call may take fewer than asked. On false, errno
// still holds the cause for the caller's log line.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    bool hooked = false;
    while (done < size) {
        // Small chunks let the test hook stop a write half-way.
        size_t chunk = std::min<size_t>(size - done, 64 * 1024);
        // Fires once, before the second write: 100 KiB normally goes out as 64 KiB, the hook, then
        // 36 KiB.
        if (!hooked && done > 0) {
            Stage(Files::WriteStage::TempPartlyWritten);
            hooked = true;
        }
        ssize_t n = ::write(fd, data + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Data that went out in one write, or empty data, still reports the stage once.
    if (!hooked) Stage(Files::WriteStage::TempPartlyWritten);
    return true;
}

// Flushes the folder entry, since syncing a file does not by itself make its rename durable. A
// bare file name has no parent, so the current folder is used.
void SyncFolder(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string Files::PersistentDataPath() {
    return Paths::PersistentDataDir();
}

std::optional<std::string> Files::DataFilePath(std::string_view name) {
    // Separators and dot names could lead outside the data folder, and a NUL would cut the path
    // short in system calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        DT_LOG_ERROR("Files: refused file name \"{}\"", name);
        return std::nullopt;
    }
    return Paths::PersistentDataDir() + "/" + std::string(name);
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary result and is not logged.
        if (errno != ENOENT) DT_LOG_ERROR("Files: cannot open {}: {}", path, Err());
        return std::nullopt;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so the test and the read concern the same file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        DT_LOG_ERROR("Files: {} is not a regular file", path);
        ::close(fd);
        return std::nullopt;
    }
    // Comes before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        DT_LOG_ERROR("Files: {} is {} bytes, more than the limit of {}", path, st.st_size, maxBytes);
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> out(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            DT_LOG_ERROR("Files: cannot read {}: {}", path, Err());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;  // The file shrank since fstat; keep what is there.
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    ::close(fd);
    return out;
}

std::optional<std::string> Files::ReadAllText(const std::string& path, size_t maxBytes) {
    auto bytes = ReadAllBytes(path, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAllBytes(const std::string& path, std::span<const uint8_t> data) {
    if (path.empty()) {
        DT_LOG_ERROR("Files: write with an empty path");
        return false;
    }
    // The same folder keeps the rename within one file system. The name is fixed, so two writes to
    // one path must not overlap; a leftover from an interrupted write is truncated.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        DT_LOG_ERROR("Files: cannot create {}: {}", temp, Err());
        return false;
    }
    bool ok = WriteFully(fd, data.data(), data.size());
    if (!ok) DT_LOG_ERROR("Files: cannot write {}: {}", temp, Err());
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) {
        DT_LOG_ERROR("Files: cannot flush {}: {}", temp, Err());
        ok = false;
    }
    // The close runs even after a failure to release the descriptor, but only a first error is
    // logged.
    if (::close(fd) != 0 && ok) {
        DT_LOG_ERROR("Files: cannot close {}: {}", temp, Err());
        ok = false;
    }
    if (ok) Stage(WriteStage::TempSynced);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        DT_LOG_ERROR("Files: cannot replace {}: {}", path, Err());
        ok = false;
    }
    // The target still has its old content at this point; only the temporary file is removed.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path);
    Stage(WriteStage::Renamed);
    return true;
}

bool Files::WriteAllText(const std::string& path, std::string_view text) {
    return WriteAllBytes(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Files::Delete(const std::string& path) {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    DT_LOG_ERROR("Files: cannot delete {}: {}", path, Err());
    return false;
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Files::SetWriteHookForTest(std::function<void(WriteStage)> hook) {
    // An empty function switches the hook off, because Stage tests it before calling.
    gHook = std::move(hook);
}

}  // namespace engine
