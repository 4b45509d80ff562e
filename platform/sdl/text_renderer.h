#pragma once
// Text labels with SDL2_ttf: one font file opened at each pixel size asked for, and the textures
// of recently drawn labels. Rendered white; the caller tints them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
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
    SDL_Texture* texture(std::string_view text, int pixels, engine::Vec2& size);

  private:
    TTF_Font* font(int pixels);

    SDL_Renderer* renderer_;
    std::filesystem::path font_;
    std::map<int, TTF_Font*> fonts_;
    struct Label {
        SDL_Texture* texture;
        engine::Vec2 size;
    };
    // By size, then text; looked up without making a string.
    std::map<std::pair<int, std::string>, Label, std::less<>> labels_;
    struct KeyView {
        int pixels;
        std::string_view text;
    };
    friend bool operator<(const std::pair<int, std::string>& a, const KeyView& b) {
        return a.first != b.pixels ? a.first < b.pixels : std::string_view(a.second) < b.text;
    }
    friend bool operator<(const KeyView& a, const std::pair<int, std::string>& b) {
        return a.pixels != b.first ? a.pixels < b.first : a.text < std::string_view(b.second);
    }
};

}  // namespace frontend
