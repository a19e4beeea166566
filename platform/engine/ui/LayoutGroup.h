// LayoutGroup: places the active child rectangles of its object in a row (HorizontalLayoutGroup)
// or a column (VerticalLayoutGroup), first child at the left / top, with padding and spacing.
// Children keep their own size unless the group controls it; with force-expand the free space is
// shared out evenly. Layout runs before each hit test (Canvas::ForceUpdateCanvases) and each late
// update.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ui/Text.h"

namespace engine::ui {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    static void Reflect(RecordBuilder<RectOffset>& b);
};

class LayoutGroup : public Component {
    ENGINE_COMPONENT(LayoutGroup, Component)
    static void Reflect(TypeBuilder<LayoutGroup>& t);

    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    // Lays the children out now.
    void SetLayout();
    // Every enabled group, parents before children.
    static void RebuildAll();

    void LateUpdate() override { SetLayout(); }
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual int MainAxis() const { return 0; }
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup, LayoutGroup)

protected:
    int MainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup, LayoutGroup)

protected:
    int MainAxis() const override { return 1; }
};

}  // namespace engine::ui
