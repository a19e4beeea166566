/*
 * Tracks renderers in two lists, those alive and those enabled, and manages their materials and
 * the work to run before drawing. Constructor and destructor maintain the first list, OnEnable and
 * OnDisable the second, with the destructor removing from both. A renderer keeps one slot per list
 * and passes it back on removal.
 */
#include "platform/engine/graphics/Renderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace engine {

namespace {
// Built before any code runs and never destroyed (renderers may outlive static destruction): no
// first-use check on every renderer made, enabled, disabled or destroyed.
template <class T>
union Lasting {
    T value;
    constexpr Lasting() : value() {}
    ~Lasting() {}
};
constinit Lasting<LiveList<Renderer>> gLive;
constinit Lasting<LiveList<Renderer>> gEnabled;
inline LiveList<Renderer>& Live() {
    return gLive.value;
}
inline LiveList<Renderer>& EnabledList() {
    return gEnabled.value;
}
std::vector<std::pair<std::string, std::function<void()>>>& BeforeDraw() {
    static auto* work = new std::vector<std::pair<std::string, std::function<void()>>>();
    return *work;
}
}  // namespace

void Renderer::SetBeforeDraw(const std::string& name, std::function<void()> work) {
    auto& all = BeforeDraw();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.first == name; });
    if (!work) {
        if (it != all.end()) all.erase(it);
    } else if (it != all.end()) {
        // Replaced in place, so the work keeps its turn in the running order.
        it->second = std::move(work);
    } else {
        all.emplace_back(name, std::move(work));
    }
}

void Renderer::RunBeforeDraw() {
    // Work must not call SetBeforeDraw: adding or erasing an entry would invalidate this loop's
    // iterators.
    for (auto& w : BeforeDraw()) w.second();
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer() {
    Live().Add(this, mLive);
}

Renderer::~Renderer() {
    Live().Remove(mLive);
    EnabledList().Remove(mEnabledSlot);
}

int Renderer::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    mShared = std::move(material);
    // Makes the next material() call copy the new material instead of returning one that others
    // may share.
    mInstanced = false;
}

Material* Renderer::material() {
    if (!mInstanced) {
        // Copies the value, so renderers still holding the old pointer don't see later writes.
        // Without a shared material the copy starts from the defaults.
        auto copy = mShared ? std::make_shared<Material>(*mShared) : std::make_shared<Material>();
        if (mShared) copy->name = mShared->name + " (Instance)";
        mShared = std::move(copy);
        mInstanced = true;
    }
    return mShared.get();
}

void Renderer::OnEnable() {
    EnabledList().Add(this, mEnabledSlot);
}

void Renderer::OnDisable() {
    EnabledList().Remove(mEnabledSlot);
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return EnabledList().Items();
}

const std::vector<Renderer*>& Renderer::All() {
    return Live().Items();
}

}  // namespace engine
