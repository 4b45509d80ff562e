#pragma once
// What a front-end draws with. The scene renderer turns the engine's objects into these calls,
// already projected to the screen and in drawing order; a back-end only rasterises them.
//
// Coordinates are screen pixels with the origin at the lower-left corner (as the engine's
// pointer input); a back-end whose surface starts at the top flips them.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_alignment.h"

namespace engine {

struct Sprite;

struct SpriteDraw {
    // nullptr draws a rounded rectangle in the tint instead, as does a sprite whose picture
    // cannot be loaded.
    const Sprite* sprite = nullptr;
    Vec2 center{0.f};   // pixels
    Vec2 size{0.f};     // pixels, before rotation
    float angle = 0.f;  // degrees, counter-clockwise
    Color tint;
    bool flipX = false;
    bool flipY = false;
    // Corner radius of the rounded rectangle as a fraction of its shorter side (0.5: round).
    float roundness = 0.25f;
};

struct TextDraw {
    UiRect rect;  // pixels
    std::string_view text;
    float fontSize = 32.f;  // pixels
    Color color;
    UiAlignment alignment = UiAlignment::MiddleCenter;
};

// The engine's drawing back-end (Platform::drawing): at step 8 of every frame the engine asks
// wantsFrame() and, when it answers true, draws the scene through it (beginFrame ... endFrame).
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    // Whether the engine draws the frame at `time` through this back-end: a window every frame,
    // an offscreen camera only the frames it keeps, the null back-end none.
    virtual bool wantsFrame(const Time& time) {
        (void)time;
        return true;
    }

    // Size of the surface in pixels.
    virtual Vec2 outputSize() const = 0;

    virtual void beginFrame(Color clear) = 0;
    virtual void drawSprite(const SpriteDraw& sprite) = 0;
    // A sprite off the screen now that may come into view soon: a back-end that makes its
    // pictures ahead of time starts on it. Draws nothing.
    virtual void prepareSprite(const SpriteDraw& sprite) { (void)sprite; }
    // Every picture the scene that has just loaded can show, at the sizes it draws them (the
    // first frame after each load, and again when the view's scale changes): a back-end that
    // makes its pictures ahead of time starts on them all and keeps to them. Draws nothing.
    virtual void prepareScene(std::span<const SpriteDraw> pictures) { (void)pictures; }
    // A polyline through `points`, `width` pixels wide.
    virtual void drawLine(std::span<const Vec2> points, float width, Color color) = 0;
    virtual void drawUiRect(const UiRect& rect, Color color) = 0;
    virtual void drawUiImage(const UiRect& rect, const Sprite& sprite, Color color,
                             bool preserveAspect) = 0;
    virtual void drawUiText(const TextDraw& text) = 0;
    // RGBA pixels (top row first) stretched over `rect`, e.g. a video frame; `opaque`: every
    // alpha is 255, so they may simply cover what is beneath.
    virtual void drawPixels(const UiRect& rect, const std::uint8_t* rgba, int width, int height,
                            bool opaque) = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
