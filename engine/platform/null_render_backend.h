/*
 * Answers the two queries with constants and gives the drawing calls empty bodies; with no state
 * kept, they may come in any order.
 */
#pragma once
// Draws nothing and asks for no frames: the headless engine's drawing back-end.
#include "engine/render/render_backend.h"

namespace engine {

class NullRenderBackend final : public RenderBackend {
  public:
    bool wantsFrame(const Time&) override { return false; }
    // Zero on both axes: a caller must not divide by it, for instance for an aspect ratio.
    Vec2 outputSize() const override { return Vec2(0.f); }
    void beginFrame(Color) override {}
    void drawSprite(const SpriteDraw&) override {}
    void drawLine(std::span<const Vec2>, float, Color) override {}
    void drawUiRect(const UiRect&, Color) override {}
    void drawUiImage(const UiRect&, const Sprite&, Color, bool) override {}
    void drawUiText(const TextDraw&) override {}
    // The pixel pointer is never read, so its size and lifetime do not matter here.
    void drawPixels(const UiRect&, const std::uint8_t*, int, int, bool) override {}
    void endFrame() override {}
};

}  // namespace engine
