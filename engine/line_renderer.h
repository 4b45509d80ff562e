#pragma once
// Draws a polyline through its points (front-ends only); the headless engine keeps the points.
#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class LineRenderer : public Component {
  public:
    RecycledList<Vec3> positions;  // recycled: coils and ropes come and go along a ride
    float width = 0.1f;
    Color color{1.f, 1.f, 1.f, 1.f};
    bool useWorldSpace = true;

    static void reflect(content::Fields<LineRenderer>& f);

    std::size_t positionCount() const { return positions.size(); }
    void setPositionCount(std::size_t count) { positions.resize(count, Vec3(0.f)); }
    // Out-of-range indices are ignored (reads give the origin).
    void setPosition(std::size_t index, Vec3 position);
    Vec3 getPosition(std::size_t index) const;
};

}  // namespace engine
