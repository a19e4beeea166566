// ContentSource: where scene and template files come from. The build's content folder is always
// the last source; asset bundles add their own sources so their scenes and templates load through
// the same path. Names are validated: a name never leaves its folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ContentKind { Scene, Template };

class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual std::string Label() const = 0;
    // The JSON text of a scene or template; false when this source does not have it.
    virtual bool Read(ContentKind kind, const std::string& name, std::string& text) const = 0;
    virtual bool Has(ContentKind kind, const std::string& name) const = 0;
};

// Files <root>/scenes/<name>.json and <root>/templates/<name>.json.
class FolderSource : public ContentSource {
public:
    explicit FolderSource(std::string root) : mRoot(std::move(root)) {}
    std::string Label() const override { return mRoot; }
    bool Read(ContentKind kind, const std::string& name, std::string& text) const override;
    bool Has(ContentKind kind, const std::string& name) const override;

private:
    std::string PathOf(ContentKind kind, const std::string& name) const;
    std::string mRoot;
};

class Content {
public:
    static constexpr size_t kMaxFileBytes = 32u << 20;

    // Higher priority is asked first. Adding a label again replaces that source.
    static void AddSource(std::shared_ptr<ContentSource> source, int priority = 100);
    static void RemoveSource(const std::string& label);
    static void ClearSources();
    // Asks the added sources, then the content folder (Paths::ContentDir()).
    static bool Read(ContentKind kind, const std::string& name, std::string& text,
                     std::string* label = nullptr);
    static bool Has(ContentKind kind, const std::string& name);
    // Letters, digits, space and _ - . ( ), 1..128 characters, no "..".
    static bool IsValidName(std::string_view name);
};

}  // namespace engine
