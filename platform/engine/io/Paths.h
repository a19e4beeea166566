// Paths: where content is read from and where persistent data is written.
#pragma once

#include <string>

namespace engine {

class Paths {
public:
    // The content folder (scenes, templates, data). Defaults to <source>/content.
    static const std::string& ContentDir();
    static void SetContentDir(std::string dir);
    // The persistent data folder (preferences, save files, caches). Created on first use.
    static const std::string& PersistentDataDir();
    static void SetPersistentDataDir(std::string dir);
};

}  // namespace engine
