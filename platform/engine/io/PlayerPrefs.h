// PlayerPrefs: the persistent key-value preference store (integers, floats and strings by key).
// Values live in memory (a read sees every write at once); Save() commits the whole store to
// <data folder>/prefs.sqlite in one transaction and checkpoints it into the main file, so a saved
// value survives a kill and an unsaved one may be lost. Commits run on the engine's disk writer
// (DiskWriter) in order. Inside a frame Save() takes the values as they are and returns at once;
// the frame's last saved values are committed once, at its end, and the first save of a later
// frame waits until that commit is on disk. Outside a frame Save() is durable at return. A busy or
// locked store is read later, never written over. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // An absent key, or one holding another type, gives the default; reading never creates a key.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the whole store; false when the store is busy (not read yet) or the last finished
    // commit failed (one log line per spell of failures). Outside a frame the commit is on disk, or
    // has failed, at return; inside one it lands after the frame.
    static bool Save();
    // Hands a commit saved in this frame to the writer and waits until every commit is on disk;
    // false when one failed since the last Flush. Runs on application pause and quit.
    static bool Flush();

    // Closes the store and drops unsaved values, as a process exit would (saved ones land first).
    // The next call reopens it (also done by itself when the persistent data folder changes).
    static void Close();

    // Test hook: called on the writer before each commit; what it throws fails the commit with its
    // text as the reason (a full disk, a slow one).
    static void SetCommitHookForTest(std::function<void()> hook);
};

}  // namespace engine
