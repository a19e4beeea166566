// Bvh: a bounding-volume tree over item boxes, built in one go (median split on the longest axis).
// When items only move, Refit keeps the layout and recomputes the boxes bottom-up in one pass; the
// physics world rebuilds only when items come or go, or when refits have let the tree degrade.
#pragma once

#include <cstdint>
#include <functional>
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
    float Refit(const std::function<Aabb(uint32_t id)>& boxOf);
    void Clear();
    bool Empty() const { return mNodes.empty(); }

    // Visits items whose box overlaps the query box.
    void QueryBox(const Aabb& box, const std::function<void(uint32_t)>& visit) const;
    // Visits items whose box the ray enters within the current limit; visit returns the new limit
    // (the nearest hit so far), which prunes the rest of the walk.
    void QueryRay(const Ray& ray, float maxDistance,
                  const std::function<float(uint32_t, float)>& visit) const;

private:
    struct Node {
        Aabb box;
        uint32_t left = 0;   // child index, or first item when count > 0
        uint32_t count = 0;  // items in a leaf; 0 for an inner node (children left, left + 1)
    };
    void BuildNode(uint32_t nodeIndex, uint32_t begin, uint32_t end);

    float Cost() const;

    std::vector<Node> mNodes;
    std::vector<Item> mItems;
    float mBuiltCost = 0;
};

}  // namespace engine::physics
