#pragma once
// Text labels with SDL2_ttf: one font file opened at each pixel size asked for, and the textures
// of recently drawn labels. Rendered white; the caller tints them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/math.h"

namespace frontend {

class TextRenderer {
  public:
    // The font used: $TK_FONT when set, else DejaVu Sans from fonts-dejavu-core, else another
    // common sans-serif font; empty when none is installed.
    static std::filesystem::path findFont();

    explicit TextRenderer(SDL_Renderer* renderer, std::filesystem::path font = findFont());
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool available() const { return !font_.empty(); }
    // Size in pixels of `text` at `pixels` font size; zero without a font.
    engine::Vec2 measure(const std::string& text, int pixels);
    // The label's texture and its size, or nullptr.
    SDL_Texture* texture(const std::string& text, int pixels, engine::Vec2& size);

  private:
    TTF_Font* font(int pixels);

    SDL_Renderer* renderer_;
    std::filesystem::path font_;
    std::map<int, TTF_Font*> fonts_;
    struct Label {
        SDL_Texture* texture;
        engine::Vec2 size;
    };
    std::map<std::pair<std::string, int>, Label> labels_;
};

}  // namespace frontend
