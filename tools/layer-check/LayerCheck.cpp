/*
 * Builds the table of libraries from text and tests the includes found on disk against it. Parse
 * first collects the valid lines, then works out for each library the full set of names it can
 * reach; Owner and Loops only read that result. Check walks each library's folder, turns each
 * include into a path relative to the root with Resolve, asks Owner which library holds that path
 * and looks the name up in the including library's set. Paths are compared as text with '/'
 * separators, so both sides must be normalised and relative to the same root.
 */
#include "tools/layer-check/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace layercheck {
namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The '/' test keeps "src/ab/x.h" out of the folder "src/a". The size test comes first so that the
// index is valid, and it means a folder is not inside itself.
bool InFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool IsSource(const fs::path& p) {
    static const std::set<std::string> kExts{".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp", ".cxx"};
    return kExts.contains(p.extension().string());
}

// An empty list becomes "nothing", so that a message about a library without dependencies still
// reads as a sentence.
std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "nothing" : s;
}

}  // namespace

// Bad lines are reported and left out, and parsing goes on, so one run shows all of them; the
// caller has to look at errors before relying on the table.
Table Table::Parse(std::string_view text, std::vector<std::string>& errors) {
    Table table;
    std::istringstream in{std::string(text)};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::vector<std::string> w = Words(line);
        if (w.empty() || w[0].starts_with('#')) continue;
        if (w.size() < 2) {
            errors.push_back("table line " + std::to_string(lineNo) + ": needs a name and a folder");
            continue;
        }
        while (w[1].size() > 1 && w[1].ends_with('/')) w[1].pop_back();
        // Compared after the trailing slashes are gone, so "src/a/" and "src/a" count as the same
        // folder.
        bool repeated = std::any_of(table.mLibraries.begin(), table.mLibraries.end(),
                                    [&](const Library& l) { return l.name == w[0] || l.folder == w[1]; });
        if (repeated) {
            errors.push_back("table line " + std::to_string(lineNo) + ": " + w[0] + " (" + w[1] +
                             ") repeats a name or folder");
            continue;
        }
        table.mLibraries.push_back({w[0], w[1], {w.begin() + 2, w.end()}, {}});
    }
    // The pointers stay valid because no library is added from here on.
    std::map<std::string, const Library*> byName;
    for (const Library& l : table.mLibraries) byName[l.name] = &l;
    for (Library& l : table.mLibraries) {
        // Walks the dependencies with a stack, starting from the library itself, which is how its
        // own name gets into allowed.
        std::vector<std::string> open{l.name};
        while (!open.empty()) {
            std::string n = open.back();
            open.pop_back();
            auto it = byName.find(n);
            // Names without a table line are dropped here. A name already inserted is not expanded
            // again, which ends the walk on a loop: with a using b and b using a, both sets become
            // {a, b}.
            if (it == byName.end() || !l.allowed.insert(n).second) continue;
            open.insert(open.end(), it->second->deps.begin(), it->second->deps.end());
        }
    }
    return table;
}

// The longest matching folder wins: with "src/a" and "src/a/b" in the table, "src/a/b/x.h" belongs
// to the second. Ties cannot occur, since Parse refuses repeated folders.
const Library* Table::Owner(std::string_view path) const {
    const Library* best = nullptr;
    for (const Library& l : mLibraries)
        if (InFolder(path, l.folder) && (!best || l.folder.size() > best->folder.size())) best = &l;
    return best;
}

// Compares full reach, not direct dependencies, so a ring a, b, c gives three pairs. Starting j
// after i skips each library's reach to itself.
std::vector<std::string> Table::Loops() const {
    std::vector<std::string> loops;
    for (size_t i = 0; i < mLibraries.size(); ++i)
        for (size_t j = i + 1; j < mLibraries.size(); ++j)
            if (mLibraries[i].allowed.contains(mLibraries[j].name) &&
                mLibraries[j].allowed.contains(mLibraries[i].name))
                loops.push_back(mLibraries[i].name + " <-> " + mLibraries[j].name);
    return loops;
}

std::string Resolve(const fs::path& root, const std::string& fromFile, const std::string& name, bool quoted) {
    auto inside = [&](const fs::path& rel) -> std::string {
        // Normalised before use because Owner matches by text: "src/a/../b/x.h" has to become
        // "src/b/x.h". A path that still starts with ".." lies above the root and names no project
        // file.
        fs::path n = rel.lexically_normal();
        if (n.empty() || *n.begin() == "..") return {};
        std::error_code ec;
        return fs::is_regular_file(root / n, ec) ? n.generic_string() : std::string{};
    };
    if (quoted) {
        std::string beside = inside(fs::path(fromFile).parent_path() / name);
        if (!beside.empty()) return beside;
    }
    return inside(fs::path(name));
}

Report Check(const fs::path& root, const Table& table) {
    // Group 1 is the opening mark, which tells quoted from angled includes, and group 2 is the
    // name.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    Report report;
    std::set<std::string> seen;
    for (const Library& lib : table.Libraries()) {
        std::error_code ec;
        if (!fs::is_directory(root / lib.folder, ec)) continue;
        for (fs::recursive_directory_iterator it(root / lib.folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || !IsSource(it->path())) continue;
            std::string file = it->path().lexically_relative(root).generic_string();
            const Library* owner = table.Owner(file);
            // A nested library's files are also met while walking the outer folder; they are left
            // for the walk of their own library, so each file is counted once and judged by its
            // innermost owner.
            if (owner != &lib || !seen.insert(file).second) continue;
            ++report.files;
            std::ifstream in(it->path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                std::smatch m;
                // The plain text search spares most lines the much slower regex.
                if (line.find("include") == std::string::npos || !std::regex_search(line, m, kInclude))
                    continue;
                std::string target = Resolve(root, file, m[2].str(), m[1].str() == "\"");
                if (target.empty()) continue;
                const Library* to = table.Owner(target);
                // A target inside the project but in no library folder has a null owner and falls
                // through to be reported.
                if (to && owner->allowed.contains(to->name)) continue;
                std::string where = file + ":" + std::to_string(lineNo) + ": ";
                std::string what = owner->name + " (" + owner->folder + ") includes " + target;
                std::string message = to ? what + " of " + to->name + " (" + to->folder +
                                               "), which is not below it; " + owner->name + " uses " +
                                               Join(owner->deps)
                                         : what + ", which belongs to no library";
                report.violations.push_back({file, lineNo, where + message});
            }
        }
    }
    // Directory iteration has no fixed order. A line yields at most one violation, so file and
    // line are enough to make the output repeatable.
    std::sort(report.violations.begin(), report.violations.end(), [](const Violation& a, const Violation& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return report;
}

}  // namespace layercheck
