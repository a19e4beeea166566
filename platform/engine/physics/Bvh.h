// Bvh: a bounding-volume tree over item boxes, built in one go (median split on the longest axis).
// When items only move, Move gives an item its new box and marks its leaf and the leaf's ancestors;
// Refit then recomputes only the marked nodes, layout kept. The physics world rebuilds only when
// items come or go, or when refits have let the tree degrade.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/physics/WorldShape.h"

namespace engine::physics {

class Bvh {
public:
    struct Item {
        Aabb box;
        uint32_t id = 0;
    };

    void Build(std::vector<Item> items);
    // A new box for the item with this id (ignored when the tree does not hold it); the tree's
    // boxes follow at the next Refit.
    void Move(uint32_t id, const Aabb& box) {
        if (id >= mItemOf.size() || mItemOf[id] == kNone) return;
        const uint32_t item = mItemOf[id];
        mItems[item].box = box;
        for (uint32_t n = mLeafOf[item]; n != kNone && !mNodes[n].dirty; n = mNodes[n].parent)
            mNodes[n].dirty = true;
    }
    // Recomputes the boxes of moved leaves and their ancestors. Returns the tree's cost (the sum of
    // its node surface areas) over its cost when built: above about 2 a rebuild pays off.
    float Refit();
    void Clear();
    bool Empty() const { return mNodes.empty(); }

    // Visits items whose box overlaps the query box.
    template <class Visit>
    void QueryBox(const Aabb& box, const Visit& visit) const {
        if (mNodes.empty()) return;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = mNodes[stack[--top]];
            if (!n.box.Overlaps(box)) continue;
            if (n.count > 0) {
                for (uint32_t i = n.left; i < n.left + n.count; ++i)
                    if (mItems[i].box.Overlaps(box)) visit(mItems[i].id);
            } else {
                stack[top++] = n.left;
                stack[top++] = n.left + 1;
            }
        }
    }

    // Visits items whose box the ray enters within the current limit; visit returns the new limit
    // (the nearest hit so far), which prunes the rest of the walk. The nearer child is walked
    // first, so the limit shrinks early.
    template <class Visit>
    void QueryRay(const Ray& ray, float maxDistance, const Visit& visit) const {
        if (mNodes.empty()) return;
        const glm::vec3 inv = 1.0f / ray.direction;
        float limit = maxDistance;
        struct Entry {
            uint32_t node;
            float t;
        };
        Entry stack[64];
        int top = 0;
        float t = 0;
        if (!mNodes[0].box.IntersectRay(ray.origin, inv, limit, t)) return;
        stack[top++] = {0, t};
        while (top > 0) {
            const Entry e = stack[--top];
            if (e.t > limit) continue;
            const Node& n = mNodes[e.node];
            if (n.count > 0) {
                for (uint32_t i = n.left; i < n.left + n.count; ++i)
                    if (mItems[i].box.IntersectRay(ray.origin, inv, limit, t))
                        limit = visit(mItems[i].id, limit);
                continue;
            }
            float ta = 0, tb = 0;
            const bool hitA = mNodes[n.left].box.IntersectRay(ray.origin, inv, limit, ta);
            const bool hitB = mNodes[n.left + 1].box.IntersectRay(ray.origin, inv, limit, tb);
            if (hitA && hitB) {
                if (ta <= tb) {
                    stack[top++] = {n.left + 1, tb};
                    stack[top++] = {n.left, ta};
                } else {
                    stack[top++] = {n.left, ta};
                    stack[top++] = {n.left + 1, tb};
                }
            } else if (hitA) {
                stack[top++] = {n.left, ta};
            } else if (hitB) {
                stack[top++] = {n.left + 1, tb};
            }
        }
    }

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    struct Node {
        Aabb box;
        uint32_t left = 0;   // child index, or first item when count > 0
        uint32_t count = 0;  // items in a leaf; 0 for an inner node (children left, left + 1)
        uint32_t parent = kNone;
        bool dirty = false;  // an item below moved since the last refit
        float area = 0;      // half the surface area of box, as counted in the cost
    };
    void BuildNode(uint32_t nodeIndex, uint32_t begin, uint32_t end);
    static float Area(const Aabb& b) {
        const glm::vec3 e = b.max - b.min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }

    std::vector<Node> mNodes;
    std::vector<Item> mItems;
    std::vector<uint32_t> mItemOf;  // item position by id
    std::vector<uint32_t> mLeafOf;  // leaf node by item position
    double mCost = 0;
    float mBuiltCost = 0;
};

}  // namespace engine::physics
