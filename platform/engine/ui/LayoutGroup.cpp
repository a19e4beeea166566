/*
 * Places the active children of a rectangle one after another along a main axis, with padding,
 * spacing, alignment and optional stretching. A group lays itself out when enabled, and RebuildAll
 * repeats this for every enabled group, parents first. Results are written straight into the
 * children's RectTransforms, so nested groups read sizes their parents have just set.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
std::vector<Ref<LayoutGroup>>& Enabled() {
    static std::vector<Ref<LayoutGroup>> list;
    return list;
}
// Counts the transform itself, so a root has depth 1.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}
}  // namespace

void RectOffset::Reflect(RecordBuilder<RectOffset>& b) {
    b.Field("left", &RectOffset::left);
    b.Field("right", &RectOffset::right);
    b.Field("top", &RectOffset::top);
    b.Field("bottom", &RectOffset::bottom);
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("spacing", &LayoutGroup::spacing);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
    t.Field("childControlWidth", &LayoutGroup::childControlWidth);
    t.Field("childControlHeight", &LayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

void LayoutGroup::OnEnable() {
    Enabled().push_back(this);
    SetLayout();
}

void LayoutGroup::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<LayoutGroup>& g) { return !g || g.Get() == this; }),
               list.end());
}

void LayoutGroup::RebuildAll() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<LayoutGroup>& g) { return !g; }),
               list.end());
    std::vector<LayoutGroup*> groups;
    for (auto& g : list)
        if (g->isActiveAndEnabled()) groups.push_back(g.Get());
    // A parent can resize a child that is itself a group, so the parent must run first. The stable
    // sort keeps enable order among groups of equal depth.
    std::stable_sort(groups.begin(), groups.end(), [](LayoutGroup* a, LayoutGroup* b) {
        return Depth(a->transform()) < Depth(b->transform());
    });
    for (LayoutGroup* g : groups) g->SetLayout();
}

void LayoutGroup::SetLayout() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    std::vector<RectTransform*> children;
    for (int i = 0, n = self->childCount(); i < n; ++i)
        if (auto* c = dynamic_cast<RectTransform*>(self->GetChild(i)); c && c->gameObject()->activeSelf())
            children.push_back(c);
    if (children.empty()) return;

    // Axis 0 is x and 1 is y, which lets the same arithmetic serve rows and columns.
    const int main = MainAxis(), cross = 1 - main;
    Rect r = self->rect();
    glm::vec2 padMin(padding.left, padding.top);  // measured from the left and the top edges
    glm::vec2 padMax(padding.right, padding.bottom);
    glm::vec2 inner = r.size() - padMin - padMax;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    int a = int(childAlignment);
    // Alignments run row by row, three to a row: value 5 gives (1, 0.5), right and vertically
    // centred.
    glm::vec2 align(float(a % 3) * 0.5f, float(a / 3) * 0.5f);  // 0 left/top .. 1 right/bottom

    std::vector<glm::vec2> sizes;
    float used = 0;
    for (auto* c : children) {
        glm::vec2 s = c->rect().size();
        sizes.push_back(s);
        used += s[main];
    }
    used += spacing * float(children.size() - 1);
    // With 300 inside, three children of 60 and spacing 10, used is 200 and free is 100. Expanding
    // gives each child a share of 33.3; otherwise centring starts the row at 50. Children that
    // overflow leave free at 0 and start at the padded edge.
    float free = std::max(0.f, inner[main] - used);
    float share = expand[main] ? free / float(children.size()) : 0.f;
    float pos = expand[main] ? 0.f : free * align[main];

    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        glm::vec2 size = sizes[i];
        float slot = size[main] + share;
        if (control[main]) size[main] = slot;
        if (control[cross] && expand[cross]) size[cross] = inner[cross];
        // A child that is expanded but not controlled keeps its size and is aligned within its
        // larger slot.
        float mainStart = pos + (slot - size[main]) * align[main];
        float crossStart = (inner[cross] - size[cross]) * align[cross];
        glm::vec2 topLeft;  // offset of the child's top-left corner from the padded top-left corner
        topLeft[main] = mainStart;
        topLeft[cross] = crossStart;
        glm::vec2 pivot = c->pivot();
        // With both anchors on the parent's top-left corner, the size delta is the child's actual
        // size and the position is measured from that corner.
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetSizeDelta(size);
        float x = padMin.x + topLeft.x + size.x * pivot.x;
        // Offsets above count downwards while y grows upwards, hence the minus sign and 1 -
        // pivot.y.
        float y = -(padMin.y + topLeft.y + size.y * (1 - pivot.y));
        c->SetAnchoredPosition({x, y});
        pos += slot + spacing;
    }
}

}  // namespace engine::ui
