/*
 * Turns strings into white textures and keeps them by pixel size and text, so a label drawn every
 * frame is rendered once. Fonts are opened on demand, one per size, and both measure() and
 * texture() get theirs through font(). SDL_ttf must be initialised before text can be produced;
 * until then sizes are zero and new labels give nullptr.
 */
#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace frontend {
namespace {

// The cache is emptied as a whole when a new label finds it full.
constexpr std::size_t kMaxLabels = 256;
constexpr int kMaxPixels = 512;

}  // namespace

std::filesystem::path TextRenderer::findFont() {
    std::error_code ec;
    // A TK_FONT that names no regular file is logged, and the search goes on with the installed
    // fonts.
    if (const char* env = std::getenv("TK_FONT"); env != nullptr && *env != '\0') {
        if (std::filesystem::is_regular_file(env, ec)) return env;
        engine::Log::warning(std::string("TK_FONT names no font file: ") + env);
    }
    for (const char* candidate : {
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/TTF/DejaVuSans.ttf",
             "/usr/share/fonts/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
             "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
         }) {
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    engine::Log::warning("no font found (install fonts-dejavu-core); text labels are not drawn");
    return {};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::filesystem::path font)
    : renderer_(renderer), font_(std::move(font)) {}

// Must run before the renderer is destroyed, which would free these textures itself, and before
// TTF_Quit.
TextRenderer::~TextRenderer() {
    for (auto& [key, label] : labels_) SDL_DestroyTexture(label.texture);
    for (auto& [size, f] : fonts_) {
        if (f != nullptr) TTF_CloseFont(f);
    }
}

TTF_Font* TextRenderer::font(int pixels) {
    if (font_.empty() || TTF_WasInit() == 0) return nullptr;
    // A size of 0 becomes 1 and 900 becomes 512, so the map holds at most kMaxPixels fonts.
    pixels = std::clamp(pixels, 1, kMaxPixels);
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(font_.c_str(), pixels);
    // Failures are stored as null and not retried. The warning comes only while no size has been
    // tried, so a bad file does not log once per size.
    if (f == nullptr && fonts_.empty()) {
        engine::Log::warning("font \"" + font_.string() + "\" cannot be opened: " + TTF_GetError());
    }
    fonts_.emplace(pixels, f);
    return f;
}

engine::Vec2 TextRenderer::measure(const std::string& text, int pixels) {
    TTF_Font* f = font(pixels);
    int w = 0;
    int h = 0;
    if (f == nullptr || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        return engine::Vec2(0.f);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Texture* TextRenderer::texture(std::string_view text, int pixels, engine::Vec2& size) {
    if (auto it = labels_.find(KeyView{pixels, text}); it != labels_.end()) {
        size = it->second.size;
        return it->second.texture;
    }
    TTF_Font* f = font(pixels);
    if (f == nullptr || text.empty()) return nullptr;
    const std::string owned(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, owned.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Cleared before the new label goes in, so the texture returned now survives. Those returned
    // earlier are destroyed, so callers should draw a label before asking for the next.
    if (labels_.size() >= kMaxLabels) {
        for (auto& [k, label] : labels_) SDL_DestroyTexture(label.texture);
        labels_.clear();
    }
    labels_.emplace(std::make_pair(pixels, owned), Label{t, size});
    return t;
}

}  // namespace frontend
