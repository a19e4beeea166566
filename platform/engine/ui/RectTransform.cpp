/*
 * Resolves a UI rectangle from its parent's rectangle and keeps the inherited local position equal
 * to the anchor point plus the anchored position. Sizes are worked out on demand by climbing the
 * rect parents, while positions are written by the sync methods. A sync first takes in any direct
 * move of the transform since the last one, then writes the new local position. Setters therefore
 * sync before they change a field, and again through the children afterwards.
 */
#include "platform/engine/ui/RectTransform.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine::ui {

namespace {
bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::mAnchorMin);
    t.Field("anchorMax", &RectTransform::mAnchorMax);
    t.Field("pivot", &RectTransform::mPivot);
    t.Field("anchoredPosition", &RectTransform::mAnchoredPosition);
    t.Field("sizeDelta", &RectTransform::mSizeDelta);
}

void RectTransform::CopyPoseFrom(const Transform& other) {
    Transform::CopyPoseFrom(other);
    // A plain transform becoming a rect keeps its place: its position is the anchored position.
    glm::vec3 p = localPosition();
    mAnchoredPosition = {p.x, p.y};
    // Cleared so that the next sync doesn't take the copied position for a direct move and add it
    // a second time.
    mSynced = false;
}

RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

glm::vec2 RectTransform::AnchorReference(const Rect* pr) const {
    if (!pr) return {0, 0};
    // The pivot picks the point between the anchors: on one axis, anchors 0 and 1 with pivot 0.25
    // give 0.25, which in a parent from -100 to 100 is -50.
    glm::vec2 a = mAnchorMin + (mAnchorMax - mAnchorMin) * mPivot;
    return pr->min() + pr->size() * a;
}

glm::vec2 RectTransform::anchoredPosition() const {
    // Follow a direct move of the transform that no sync has seen yet.
    glm::vec3 p = localPosition();
    if (mSynced && (p.x != mSyncedLocal.x || p.y != mSyncedLocal.y))
        return mAnchoredPosition + glm::vec2(p.x, p.y) - mSyncedLocal;
    return mAnchoredPosition;
}

Rect RectTransform::ResolveRect(const Rect* pr) const {
    glm::vec2 size = mSizeDelta;
    // Anchors that are apart add their share of the parent: 0 to 1 in a parent 200 wide with a
    // size delta of -20 gives 180.
    if (pr) size += pr->size() * (mAnchorMax - mAnchorMin);
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    RectTransform* p = parentRect();
    if (!p) return ResolveRect(nullptr);
    Rect pr = p->rect();
    return ResolveRect(&pr);
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - mSizeDelta * mPivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + mSizeDelta * (glm::vec2(1) - mPivot);
}

void RectTransform::SyncSelf() {
    RectTransform* parent = parentRect();
    if (!parent) return SyncSelf(nullptr);
    Rect pr = parent->rect();
    SyncSelf(&pr);
}

void RectTransform::SyncSelf(const Rect* pr) {
    glm::vec3 p = localPosition();
    // A direct move must be added before the position is rewritten, or the write below would undo
    // it.
    if (mSynced && (p.x != mSyncedLocal.x || p.y != mSyncedLocal.y))
        mAnchoredPosition += glm::vec2(p.x, p.y) - mSyncedLocal;
    glm::vec2 xy = AnchorReference(pr) + mAnchoredPosition;
    SetLocalPosition({xy.x, xy.y, p.z});
    mSyncedLocal = xy;
    mSynced = true;
}

void RectTransform::SyncChain() {
    // Ancestors go first, since world positions below them depend on their local positions.
    if (RectTransform* p = parentRect()) p->SyncChain();
    SyncSelf();
}

void RectTransform::SyncTree() {
    RectTransform* parent = parentRect();
    if (!parent) return SyncTree(nullptr);
    Rect pr = parent->rect();
    SyncTree(&pr);
}

void RectTransform::SyncTree(const Rect* pr) {
    SyncSelf(pr);
    // Resolved once and handed down, so the children don't climb the parent chain again.
    Rect mine = ResolveRect(pr);
    const ComponentType& rectType = RectTransform::StaticType();
    for (int i = 0, n = childCount(); i < n; ++i)
        if (Transform* c = GetChild(i); c && c->GetType().IsA(rectType))
            static_cast<RectTransform*>(c)->SyncTree(&mine);
}

// The sync before the assignment takes in a pending direct move; without it, SetAnchoredPosition
// would have that move added on top of v by the SyncTree that follows.
#define DT_RECT_SETTER(NAME, MEMBER)                                      \
    void RectTransform::NAME(glm::vec2 v) {                               \
        if (!Finite(v)) {                                                 \
            DT_LOG_ERROR("RectTransform {}: refused non-finite " #MEMBER, \
                         gameObject() ? gameObject()->name : "");         \
            return;                                                       \
        }                                                                 \
        SyncSelf();                                                       \
        MEMBER = v;                                                       \
        SyncTree();                                                       \
    }
DT_RECT_SETTER(SetAnchorMin, mAnchorMin)
DT_RECT_SETTER(SetAnchorMax, mAnchorMax)
DT_RECT_SETTER(SetPivot, mPivot)
DT_RECT_SETTER(SetAnchoredPosition, mAnchoredPosition)
DT_RECT_SETTER(SetSizeDelta, mSizeDelta)
#undef DT_RECT_SETTER

void RectTransform::SetOffsetMin(glm::vec2 v) {
    if (!Finite(v)) return;
    glm::vec2 d = v - offsetMin();
    SyncSelf();
    // Moves the lower-left corner by d and leaves the upper-right one in place: with pivot 0.5,
    // size delta 100 and d = 10, the size delta becomes 90 and the position moves by 5.
    mSizeDelta -= d;
    mAnchoredPosition += d * (glm::vec2(1) - mPivot);
    SyncTree();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    if (!Finite(v)) return;
    glm::vec2 d = v - offsetMax();
    SyncSelf();
    mSizeDelta += d;
    mAnchoredPosition += d * mPivot;
    SyncTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (RectTransform* p = parentRect()) parentSize = p->rect().size()[i];
    glm::vec2 sd = mSizeDelta;
    // Inverts ResolveRect: a size of 50 in a parent 200 wide with anchors 0 to 0.5 needs a size
    // delta of 50 - 100 = -50.
    sd[i] = size - parentSize * (mAnchorMax[i] - mAnchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    Rect r = rect();
    glm::vec2 mn = r.min(), mx = r.max();
    // This const method may write local positions: the corners go through the transforms, which
    // must match the anchors first.
    const_cast<RectTransform*>(this)->SyncChain();
    corners[0] = TransformPoint({mn.x, mn.y, 0});
    corners[1] = TransformPoint({mn.x, mx.y, 0});
    corners[2] = TransformPoint({mx.x, mx.y, 0});
    corners[3] = TransformPoint({mx.x, mn.y, 0});
}

}  // namespace engine::ui
