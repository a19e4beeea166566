/*
 * Finds the JSON text of a scene or template by name. Content keeps a process-wide list of sources
 * sorted by priority and asks them in turn, falling back to a FolderSource on the content
 * directory when none delivers. Names are validated before they become part of a path, both in
 * Content and again in FolderSource, which can be used directly.
 */
#include "platform/engine/ContentSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/ContentLoader.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

struct Entry {
    std::shared_ptr<ContentSource> source;
    int priority;
};
std::vector<Entry>& Sources() {
    static std::vector<Entry> s;
    return s;
}

}  // namespace

// Slashes, backslashes, colons and non-ASCII bytes fail the character test, so a name cannot add a
// path component. A single dot is allowed: "Door.v2" passes and "Door..v2" does not.
bool Content::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '_' || c == '-' || c == '.' || c == '(' || c == ')';
    });
}

std::string FolderSource::PathOf(ContentKind kind, const std::string& name) const {
    return mRoot + (kind == ContentKind::Scene ? "/scenes/" : "/templates/") + name + ".json";
}

bool FolderSource::Has(ContentKind kind, const std::string& name) const {
    if (!Content::IsValidName(name)) return false;
    // The error_code overload reports file system errors as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(kind, name), ec);
}

bool FolderSource::Read(ContentKind kind, const std::string& name, std::string& text) const {
    if (!Has(kind, name)) return false;
    std::string path = PathOf(kind, name);
    std::error_code ec;
    // The size is checked before opening, so an oversized file is not read into memory. The output
    // text is assigned only at the end and stays untouched on failure.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > Content::kMaxFileBytes) {
        DT_LOG_ERROR("Content: {} is larger than {} bytes or unreadable", path, Content::kMaxFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DT_LOG_ERROR("Content: cannot open {}", path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

void Content::AddSource(std::shared_ptr<ContentSource> source, int priority) {
    if (!source) return;
    // Removing by label first is what makes a repeated add a replacement instead of a second
    // entry.
    RemoveSource(source->Label());
    auto& s = Sources();
    s.push_back({std::move(source), priority});
    // The stable sort keeps the order of adding among equal priorities: A at 100, B at 200, then C
    // at 100 gives B, A, C.
    std::stable_sort(s.begin(), s.end(),
                     [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
}

void Content::RemoveSource(const std::string& label) {
    auto& s = Sources();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Entry& e) { return e.source->Label() == label; }),
            s.end());
}

void Content::ClearSources() {
    Sources().clear();
}

bool Content::Read(ContentKind kind, const std::string& name, std::string& text, std::string* label) {
    if (!IsValidName(name)) {
        DT_LOG_ERROR("Content: invalid name '{}'", ContentLoader::LogText(name));
        return false;
    }
    for (auto& e : Sources()) {
        // False from a source, whether it lacks the file or failed to read it, moves on to the
        // next one.
        if (e.source->Read(kind, name, text)) {
            // Text from an added source is labelled "source:name", while the content folder gives
            // a relative path such as "templates/PfDoor.json".
            if (label) *label = e.source->Label() + ":" + name;
            return true;
        }
    }
    FolderSource build(Paths::ContentDir());
    if (build.Read(kind, name, text)) {
        if (label) *label = (kind == ContentKind::Scene ? "scenes/" : "templates/") + name + ".json";
        return true;
    }
    return false;
}

// Tests presence only; a file that exists but is over the size limit still counts here, although
// Read refuses it.
bool Content::Has(ContentKind kind, const std::string& name) {
    if (!IsValidName(name)) return false;
    for (auto& e : Sources())
        if (e.source->Has(kind, name)) return true;
    return FolderSource(Paths::ContentDir()).Has(kind, name);
}

}  // namespace engine
