/*
 * Builds the tree top-down over one item array that it reorders in place, so a leaf is a run of
 * consecutive positions in that array. Build then fills the lookup from id to position and sums
 * the node areas as the baseline cost. Refit walks the nodes Move has marked and reports how far
 * the cost has drifted from that baseline. Node 0 is the root, and siblings sit side by side.
 */
#include "platform/engine/physics/Bvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {
constexpr uint32_t kLeafSize = 4;
}

void Bvh::Clear() {
    mNodes.clear();
    mItems.clear();
    mItemOf.clear();
    mLeafOf.clear();
    mCost = 0;
    mBuiltCost = 0;
}

void Bvh::Build(std::vector<Item> items) {
    mNodes.clear();
    mItems = std::move(items);
    mItemOf.clear();
    mLeafOf.assign(mItems.size(), kNone);
    mCost = 0;
    mBuiltCost = 0;
    if (mItems.empty()) return;
    mNodes.reserve(mItems.size() * 2);
    mNodes.emplace_back();
    BuildNode(0, 0, static_cast<uint32_t>(mItems.size()));
    uint32_t maxId = 0;
    for (const Item& item : mItems) maxId = std::max(maxId, item.id);
    // Sized by the largest id, not by the item count: ids 3 and 900 take 901 entries. Filled only
    // after BuildNode, whose partitioning moves items about.
    mItemOf.assign(size_t(maxId) + 1, kNone);
    for (uint32_t i = 0; i < mItems.size(); ++i) mItemOf[mItems[i].id] = i;
    for (Node& n : mNodes) {
        n.area = Area(n.box);
        mCost += n.area;
    }
    mBuiltCost = static_cast<float>(mCost);
}

float Bvh::Refit() {
    // Children always come after their parent, so one backward pass sees them first.
    for (size_t i = mNodes.size(); i-- > 0;) {
        Node& n = mNodes[i];
        if (!n.dirty) continue;
        n.dirty = false;
        if (n.count > 0) {
            Aabb box = mItems[n.left].box;
            for (uint32_t k = n.left + 1; k < n.left + n.count; ++k) box = box.Union(mItems[k].box);
            n.box = box;
        } else {
            n.box = mNodes[n.left].box.Union(mNodes[n.left + 1].box);
        }
        const float area = Area(n.box);
        // Only the difference is added, so clean nodes need no visit. The running sum is a double
        // to limit rounding drift over many refits.
        mCost += double(area) - double(n.area);
        n.area = area;
    }
    const float cost = static_cast<float>(mCost);
    // A built cost of 10 that has grown to 25 returns 2.5. An empty tree returns 1.
    return mBuiltCost > 0 ? cost / mBuiltCost : (cost > 0 ? 1e9f : 1.0f);
}

void Bvh::BuildNode(uint32_t nodeIndex, uint32_t begin, uint32_t end) {
    Aabb box = mItems[begin].box;
    for (uint32_t i = begin + 1; i < end; ++i) box = box.Union(mItems[i].box);
    mNodes[nodeIndex].box = box;
    if (end - begin <= kLeafSize) {
        mNodes[nodeIndex].left = begin;
        mNodes[nodeIndex].count = end - begin;
        for (uint32_t i = begin; i < end; ++i) mLeafOf[i] = nodeIndex;
        return;
    }
    glm::vec3 extent = box.max - box.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Splitting by count keeps the tree balanced even when many boxes share a centre.
    uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(mItems.begin() + begin, mItems.begin() + mid, mItems.begin() + end,
                     [axis](const Item& a, const Item& b) {
                         // Min plus max is twice the centre, which orders the same without
                         // halving.
                         return a.box.min[axis] + a.box.max[axis] < b.box.min[axis] + b.box.max[axis];
                     });
    // Both children are appended before either recursion, which keeps them adjacent and after
    // their parent, as Refit's backward pass requires.
    uint32_t left = static_cast<uint32_t>(mNodes.size());
    mNodes.emplace_back();
    mNodes.emplace_back();
    mNodes[nodeIndex].left = left;
    mNodes[nodeIndex].count = 0;
    mNodes[left].parent = nodeIndex;
    mNodes[left + 1].parent = nodeIndex;
    BuildNode(left, begin, mid);
    BuildNode(left + 1, mid, end);
}

}  // namespace engine::physics
