// PlayerPrefs: the persistent key-value preference store (integers, floats and strings by key).
// Values live in memory; Save() commits the whole store to <data folder>/prefs.sqlite in one
// transaction and checkpoints it into the main file, so a saved value survives a kill and an unsaved
// one may be lost. A busy or locked store is read later, never written over. Main thread only.
#pragma once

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

    // Commits the whole store durably; false (and a log line) when the disk refused it.
    static bool Save();

    // Closes the store and drops unsaved values, as a process exit would. The next call reopens it
    // (also done by itself when the persistent data folder changes).
    static void Close();
};

}  // namespace engine
