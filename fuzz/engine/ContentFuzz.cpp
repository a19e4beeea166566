// The scene and template loader: the input is a scene, then templates "F0", "F1", ... each after a
// line "----". Whatever the loader accepts is built, activated and destroyed again.
#include <map>
#include <memory>
#include <string>

#include "fuzz/engine/Fuzz.h"
#include "platform/engine/ContentLoader.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/WorldInternal.h"

namespace {

// Answers for templates alone and refuses other content kinds; the target refills the map for each
// input.
class MemorySource final : public engine::ContentSource {
public:
    std::map<std::string, std::string> templates;
    std::string Label() const override { return "fuzz"; }
    bool Read(engine::ContentKind kind, const std::string& name, std::string& text) const override {
        if (kind != engine::ContentKind::Template) return false;
        auto it = templates.find(name);
        if (it == templates.end()) return false;
        text = it->second;
        return true;
    }
    bool Has(engine::ContentKind kind, const std::string& name) const override {
        return kind == engine::ContentKind::Template && templates.count(name);
    }
};

}  // namespace

// The world outlives the call, so the roots and template prototypes an input leaves behind are
// destroyed before the next one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = dtfuzz::Quiet();
    // The lambda runs on the first call alone: one source stays registered and later inputs reuse
    // it, instead of adding a source per input.
    static auto source = [] {
        auto s = std::make_shared<MemorySource>();
        engine::Content::AddSource(s, 500);
        return s;
    }();
    std::string_view in = dtfuzz::Text(data, size);
    std::string_view scene = in.substr(0, in.find("\n----\n"));
    source->templates.clear();
    // Stands on the separator that ended the scene, or at the end of the input when there was
    // none, which skips the loop.
    size_t at = scene.size();
    for (int i = 0; at < in.size() && i < 16; ++i) {
        // Steps over the six characters of the separator. "S", "A" and "B" with separators between
        // them give scene "S", F0 "A" and F1 "B"; a separator at the very end gives an empty
        // template.
        at += 6;
        size_t next = in.find("\n----\n", at);
        std::string_view part =
            in.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
        source->templates["F" + std::to_string(i)] = std::string(part);
        at = next == std::string_view::npos ? in.size() : next;
    }
    engine::Scene* s = world.ActiveScene();
    auto roots = engine::ContentLoader::Build(scene, "fuzz", s);
    auto& wi = engine::WorldInternal::Of(world);
    wi.ActivateRoots(roots);
    for (auto* r : roots) engine::DestroyImmediate(r);
    // Templates are kept as prototypes: a fresh store for the next input.
    for (auto* p : world.TemplateStore()->GetRootGameObjects()) engine::DestroyImmediate(p);
    // Covers F0 to F15, every name the split above can hand out, whether or not this input used
    // it.
    for (int i = 0; i < 16; ++i) wi.ForgiveTemplate("F" + std::to_string(i));
    return 0;
}
