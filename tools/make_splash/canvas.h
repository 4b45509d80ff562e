#pragma once
// A small RGBA canvas with anti-aliased shapes drawn from signed distances.
#include <cstdint>
#include <functional>
#include <vector>

namespace splash {

struct Colour {
    float r, g, b;
};

Colour rgb(std::uint32_t hex);
Colour mix(Colour a, Colour b, float t);

class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* data() const { return pixels_.data(); }

    // Fills every row with a colour from `top` to `bottom`.
    void verticalGradient(Colour top, Colour bottom);
    // Fills where `distance(x, y)` (pixels, negative inside) is below zero, with a one-pixel
    // soft edge, inside the box [x0, x1) x [y0, y1).
    void fill(float x0, float y0, float x1, float y1, Colour c, float alpha,
              const std::function<float(float, float)>& distance);

    void circle(float cx, float cy, float r, Colour c, float alpha = 1.f);
    void ellipse(float cx, float cy, float rx, float ry, Colour c, float alpha = 1.f);
    void roundedRect(float x, float y, float w, float h, float radius, Colour c, float alpha = 1.f);

  private:
    void blend(int x, int y, Colour c, float alpha);

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace splash
