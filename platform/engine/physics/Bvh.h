// Bvh: a bounding-volume tree over item boxes, built in one go (median split on the longest axis).
// When items only move, Refit keeps the layout and recomputes the boxes bottom-up in one pass; the
// physics world rebuilds only when items come or go, or when refits have let the tree degrade.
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
    // New boxes for the same items (by id), layout kept. Returns the tree's cost (the sum of its
    // node surface areas) over its cost when built: above about 2 a rebuild pays off.
    template <class BoxOf>
    float Refit(const BoxOf& boxOf) {
        for (Item& item : mItems) item.box = boxOf(item.id);
        return RefitNodes();
    }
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
    // (the nearest hit so far), which prunes the rest of the walk.
    template <class Visit>
    void QueryRay(const Ray& ray, float maxDistance, const Visit& visit) const {
        if (mNodes.empty()) return;
        const glm::vec3 inv = 1.0f / ray.direction;
        float limit = maxDistance;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = mNodes[stack[--top]];
            float t;
            if (!n.box.IntersectRay(ray.origin, inv, limit, t)) continue;
            if (n.count > 0) {
                for (uint32_t i = n.left; i < n.left + n.count; ++i)
                    if (mItems[i].box.IntersectRay(ray.origin, inv, limit, t))
                        limit = visit(mItems[i].id, limit);
            } else {
                stack[top++] = n.left;
                stack[top++] = n.left + 1;
            }
        }
    }

private:
    struct Node {
        Aabb box;
        uint32_t left = 0;   // child index, or first item when count > 0
        uint32_t count = 0;  // items in a leaf; 0 for an inner node (children left, left + 1)
    };
    void BuildNode(uint32_t nodeIndex, uint32_t begin, uint32_t end);
    float RefitNodes();

    float Cost() const;

    std::vector<Node> mNodes;
    std::vector<Item> mItems;
    float mBuiltCost = 0;
};

}  // namespace engine::physics
