/*
 * Paints soft-edged shapes into an opaque 8-bit RGBA buffer held row by row. The shape methods
 * pass a bounding box and a signed distance function to fill, which turns the distance at each
 * pixel centre into coverage and hands the covered pixels to blend. Blending mixes with what is
 * already there, so the order of calls decides what ends up in front.
 */
#include "tools/make_splash/canvas.h"

#include <algorithm>
#include <cmath>

namespace splash {

Colour rgb(std::uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height * 4), 255) {}

void Canvas::verticalGradient(Colour top, Colour bottom) {
    for (int y = 0; y < height_; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour: with 540 rows, y =
        // 539 gives t = 1.
        const Colour c = mix(top, bottom, static_cast<float>(y) / static_cast<float>(height_ - 1));
        for (int x = 0; x < width_; ++x) blend(x, y, c, 1.f);
    }
}

// Does no bounds check of its own, so x and y must lie on the canvas; fill ensures this by
// clipping its box.
void Canvas::blend(int x, int y, Colour c, float alpha) {
    std::uint8_t* p = &pixels_[static_cast<std::size_t>((y * width_ + x) * 4)];
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const float v = p[i] / 255.f * (1.f - alpha) + src[i] * alpha;
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    }
    p[3] = 255;
}

void Canvas::fill(float x0, float y0, float x1, float y1, Colour c, float alpha,
                  const std::function<float(float, float)>& distance) {
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel
    // beyond the shape.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A distance of -0.5 or less covers the pixel fully, 0 covers half of it, and 0.5 or
            // more leaves it untouched.
            const float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover > 0.f) blend(x, y, c, cover * alpha);
        }
    }
}

void Canvas::circle(float cx, float cy, float r, Colour c, float alpha) {
    fill(cx - r, cy - r, cx + r, cy + r, c, alpha,
         [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c, float alpha) {
    // Scaled-circle distance: exact enough for a one-pixel edge at these sizes.
    const float k = std::min(rx, ry);
    // Multiplying by the shorter radius turns the unit-circle distance back into pixels. It is
    // exact along the short axis; with radii 78 and 56, one pixel out along the long axis counts
    // as about 0.72.
    fill(cx - rx, cy - ry, cx + rx, cy + ry, c, alpha,
         [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.f) * k; });
}

void Canvas::roundedRect(float x, float y, float w, float h, float radius, Colour c, float alpha) {
    const float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
    fill(x, y, x + w, y + h, c, alpha, [=](float px, float py) {
        // qx and qy are measured from the rectangle shrunk by the radius. For a 40 x 20 box with
        // radius 5, the centre gives qx = -15 and qy = -5, so the result is -5 - 5 = -10, the
        // distance to the nearest edge.
        const float qx = std::fabs(px - cx) - (hx - radius);
        const float qy = std::fabs(py - cy) - (hy - radius);
        const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    });
}

}  // namespace splash
