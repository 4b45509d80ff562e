#pragma once
// The render back-end on an SDL_Renderer: a window's (hardware or software) or an offscreen
// surface's software renderer. Sprites are textures from the texture cache, tinted and mirrored;
// missing pictures and sprite-less renderers become rounded rectangles; lines are triangle
// strips; text comes from SDL2_ttf.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/render_backend.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

namespace frontend {

class SdlBackend final : public engine::RenderBackend {
  public:
    // `renderer` is not owned. While this back-end lives, UI text is measured with its font.
    SdlBackend(SDL_Renderer* renderer, TextureCache::Resolver resolve);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    engine::Vec2 outputSize() const override;
    void beginFrame(engine::Color clear) override;
    void drawSprite(const engine::SpriteDraw& sprite) override;
    void prepareSprite(const engine::SpriteDraw& sprite) override;
    void prepareScene(std::span<const engine::SpriteDraw> pictures) override;
    void drawLine(std::span<const engine::Vec2> points, float width, engine::Color color) override;
    void drawUiRect(const engine::UiRect& rect, engine::Color color) override;
    void drawUiImage(const engine::UiRect& rect, const engine::Sprite& sprite, engine::Color color,
                     bool preserveAspect) override;
    void drawUiText(const engine::TextDraw& text) override;
    void drawPixels(const engine::UiRect& rect, const std::uint8_t* rgba, int width, int height,
                    bool opaque) override;
    void endFrame() override;

    TextureCache& textures() { return textures_; }

  private:
    // Screen rectangle (origin lower-left) to SDL's (origin top-left).
    SDL_FRect toSdl(const engine::UiRect& rect) const;
    void fillRoundedRect(engine::Vec2 center, engine::Vec2 size, float angle, float radius,
                         SDL_Color color);
    void flushGeometry();
    void setDrawColor(SDL_Color color);
    // The rounded rectangle drawn for a sprite without a picture.
    void placeholder(const engine::SpriteDraw& sprite, float angle);
    // Copies a picture drawn at its own size, its top-left corner at (x, y) in SDL's pixels.
    void copyUnscaled(const Picture& picture, int x, int y, bool opaqueTint);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextRenderer text_;
    float outputHeight_ = 0.f;
    SDL_Texture* pixels_ = nullptr;  // streaming texture for drawPixels
    int pixelsWidth_ = 0;
    int pixelsHeight_ = 0;
    static constexpr std::size_t kVertexRoom = 1024;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<ScenePicture> scenePictures_;
};

}  // namespace frontend
