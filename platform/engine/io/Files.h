// Files: whole-file reads and crash-safe whole-file writes, mostly in the persistent data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    // Files larger than this are refused on read unless the caller passes its own bound.
    static constexpr size_t kDefaultMaxReadBytes = 64u * 1024u * 1024u;

    // The persistent data folder (same as Paths::PersistentDataDir()).
    static std::string PersistentDataPath();
    // <data folder>/<name> for a plain file name; nothing (and a log line) for an empty name, a name
    // with a path separator, "." or "..", so outside input never leaves the data folder.
    static std::optional<std::string> DataFilePath(std::string_view name);

    // Whole-file read. Nothing when missing (no log: callers say what was missing), and nothing with
    // a log line when unreadable, not a regular file or larger than maxBytes.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path,
                                                            size_t maxBytes = kDefaultMaxReadBytes);
    static std::optional<std::string> ReadAllText(const std::string& path,
                                                  size_t maxBytes = kDefaultMaxReadBytes);

    // Whole-file write that a kill or power loss at any moment leaves as either the old or the new
    // file: write "<path>.tmp" in the same folder, fsync it, rename it over path, fsync the folder.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> data);
    static bool WriteAllText(const std::string& path, std::string_view text);

    // True when the file existed and is gone, or did not exist.
    static bool Delete(const std::string& path);
    static bool Exists(const std::string& path);

    // Test hook: called at each stage of a write, so a test can stop the process in the middle.
    enum class WriteStage { TempPartlyWritten, TempSynced, Renamed };
    static void SetWriteHookForTest(std::function<void(WriteStage)> hook);
};

}  // namespace engine
