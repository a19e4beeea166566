// LayerCheck: holds every project include to the layer table. The table (written by the CMake
// build, one "name folder deps..." line per library) says which library owns each folder and
// which libraries it may use; a file may include files of its own library and of the libraries
// its library uses, directly or through others. Names in the table that own no folder
// (dt::third_party) are outside libraries and ignored. Files outside every library folder (app,
// tests, bench) sit on top and are not checked, but no library may include them.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct Library {
    std::string name;
    std::string folder;             // relative to the root, '/' separated
    std::vector<std::string> deps;  // direct, as declared
    std::set<std::string> allowed;  // itself and every library it reaches
};

class Table {
public:
    // Parses the table text; a malformed line or a repeated name or folder goes to errors.
    static Table Parse(std::string_view text, std::vector<std::string>& errors);

    const std::vector<Library>& Libraries() const { return mLibraries; }
    // The library whose folder holds path (the innermost one), or null.
    const Library* Owner(std::string_view path) const;
    // Library pairs that reach each other ("a <-> b"), each once.
    std::vector<std::string> Loops() const;

private:
    std::vector<Library> mLibraries;
};

struct Violation {
    std::string file;  // relative to the root
    int line = 0;
    std::string message;  // "file:line: ..." as printed
};

struct Report {
    int files = 0;
    std::vector<Violation> violations;
};

// Scans every C and C++ file under the table's library folders below root.
Report Check(const std::filesystem::path& root, const Table& table);

// The project file an include names, relative to root, or empty when it names none (a system or
// third-party header). Quoted names are tried beside the including file first, then at the root.
std::string Resolve(const std::filesystem::path& root, const std::string& fromFile, const std::string& name,
                    bool quoted);

}  // namespace layercheck
