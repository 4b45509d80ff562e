/*
 * Registers the polyline's fields by name for content and gives bounds-checked access to single
 * points. Writing never grows the list: with 3 points, index 3 is dropped, so set the count first.
 */
#include "engine/line_renderer.h"

#include "engine/content/registry.h"

namespace engine {

void LineRenderer::reflect(content::Fields<LineRenderer>& f) {
    f.field("positions", &LineRenderer::positions);
    f.field("width", &LineRenderer::width);
    f.field("color", &LineRenderer::color);
    f.field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::setPosition(std::size_t index, Vec3 position) {
    if (index < positions.size()) positions[index] = position;
}

Vec3 LineRenderer::getPosition(std::size_t index) const {
    return index < positions.size() ? positions[index] : Vec3(0.f);
}

}  // namespace engine
