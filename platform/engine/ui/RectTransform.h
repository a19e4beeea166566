// RectTransform: the transform of a UI element, a rectangle placed inside its parent's rectangle by
// anchors (fractions of the parent rectangle), a pivot, an anchored position (pivot relative to the
// anchor point) and a size delta (size beyond the anchors' span). It replaces the object's Transform
// (AddComponent<RectTransform>() or a content entry of that type) and keeps the Transform's local
// position in step with the anchored position, so world queries and matrices work as for any object.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Transform.h"

namespace engine::ui {

// A rectangle: x, y is its minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform, Transform)
    static void Reflect(TypeBuilder<RectTransform>& t);

    enum class Axis { Horizontal, Vertical };

    glm::vec2 anchorMin() const { return mAnchorMin; }
    glm::vec2 anchorMax() const { return mAnchorMax; }
    glm::vec2 pivot() const { return mPivot; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return mSizeDelta; }
    glm::vec2 offsetMin() const;  // lower-left corner relative to the lower-left anchor
    glm::vec2 offsetMax() const;  // upper-right corner relative to the upper-right anchor
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
    void SetSizeDelta(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local coordinates (around the pivot), resolved against the parent rectangles.
    Rect rect() const;
    // The rectangle given the parent's rectangle (null: no rect parent); walks pass it down.
    Rect ResolveRect(const Rect* parentRect) const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec3 corners[4]) const;
    RectTransform* parentRect() const;

    // Writes the local position from the anchored position (self, then the rect children). Setters
    // call it; the event system calls it over each canvas before its hit test.
    void SyncTree();
    void SyncTree(const Rect* parentRect);  // the same with the parent's rectangle known

protected:
    void CopyPoseFrom(const Transform& other) override;

private:
    void SyncSelf();
    void SyncSelf(const Rect* parentRect);
    void SyncChain();  // from the topmost rect ancestor down to this one
    glm::vec2 AnchorReference(const Rect* parentRect) const;  // the anchor point in the parent's space

    glm::vec2 mAnchorMin{0.5f, 0.5f};
    glm::vec2 mAnchorMax{0.5f, 0.5f};
    glm::vec2 mPivot{0.5f, 0.5f};
    glm::vec2 mAnchoredPosition{0, 0};
    glm::vec2 mSizeDelta{100, 100};
    // The local x, y last written; a different value means someone moved the transform directly,
    // and the anchored position follows that move.
    glm::vec2 mSyncedLocal{0, 0};
    bool mSynced = false;
};

}  // namespace engine::ui
