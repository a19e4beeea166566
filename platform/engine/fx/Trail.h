// Trail: the state of a trail renderer: the points left behind a moving object over the last
// `time` seconds, widths and sorting order. The TrailRenderer component feeds it the object's
// position each frame.
#pragma once

#include <glm/glm.hpp>

#include <deque>

namespace engine::fx {

class Trail {
public:
    struct Point {
        glm::vec3 position;
        float age = 0.0f;
    };

    bool enabled = true;
    bool emitting = true;
    float time = 5.0f;  // seconds a point lives
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    int sortingOrder = 0;
    float minVertexDistance = 0.1f;

    void Update(glm::vec3 position, float dt);
    void Clear() { mPoints.clear(); }
    // 0 at the newest point, 1 at the oldest.
    float WidthAt(float along) const;
    const std::deque<Point>& points() const { return mPoints; }
    int positionCount() const { return int(mPoints.size()); }

private:
    std::deque<Point> mPoints;  // newest last
};

}  // namespace engine::fx
