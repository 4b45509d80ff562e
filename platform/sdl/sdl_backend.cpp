/*
 * Draws frames through an SDL_Renderer, turning coordinates whose y grows upwards into SDL's,
 * whose y grows downwards. beginFrame stores the output height used by these flips, so it must
 * come before any drawing; endFrame presents the result. The preparing methods ask the texture
 * cache for the same size and mirroring that drawSprite looks up later. A picture still pending is
 * left out for now, while a missing one becomes a plain shape. Rounded rectangles and lines gather
 * triangles in two shared lists, which flushGeometry draws and empties before the next shape
 * starts.
 */
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/assets.h"
#include "engine/ui/text.h"

namespace frontend {
namespace {

constexpr int kCornerSegments = 6;
constexpr int kJointSegments = 10;
constexpr float kPi = 3.14159265358979f;
// Tilts below this count as none. The preparing methods and drawSprite must share the limit, or a
// picture would be prepared with one mirroring and looked up with another.
constexpr float kUprightDegrees = 1.f;

Uint8 channel(float v) {
    // Clamped first, since a value outside 0 to 1 would wrap round in a Uint8. For example 0.5
    // gives 127.5, rounded to 128, and 1.3 gives 255.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color toSdl(engine::Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_Color darker(SDL_Color c, float f) {
    // The casts cut the fraction off: 255 at a factor of 0.72 is 183.6 and becomes 183. Alpha is
    // kept, so the rim is as translucent as the face.
    return {static_cast<Uint8>(c.r * f), static_cast<Uint8>(c.g * f), static_cast<Uint8>(c.b * f),
            c.a};
}

void tint(SDL_Texture* t, engine::Color c) {
    const SDL_Color s = toSdl(c);
    // The modulation stays on the texture after the draw. A cached texture can serve several
    // sprites, so it has to be set again before each copy.
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
}

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, TextureCache::Resolver resolve)
    : renderer_(renderer), textures_(renderer, std::move(resolve)), text_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Room for the largest shape drawn at once (a rounded panel, a long coil), so that the
    // first frames do not regrow the kept geometry lists.
    vertices_.reserve(kVertexRoom);
    indices_.reserve(3 * kVertexRoom);
    if (text_.available()) {
        // The measurer captures this back-end, so the destructor has to take it away again. Its
        // size is held to at least 1, as in drawUiText.
        engine::Text::setMeasurer([this](const engine::Text& t) {
            return text_.measure(t.text, std::max(1, t.fontSize));
        });
    }
}

SdlBackend::~SdlBackend() {
    if (text_.available()) engine::Text::setMeasurer(nullptr);
    // Needs the renderer, which is not owned here and so must outlive this object.
    if (pixels_ != nullptr) SDL_DestroyTexture(pixels_);
}

engine::Vec2 SdlBackend::outputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_FRect SdlBackend::toSdl(const engine::UiRect& r) const {
    // The top edge in SDL is the rectangle's upper y measured down from the output's top. At an
    // output height of 600, a rectangle from y 100 to 150 gets top 450 and height 50.
    return {r.min.x, outputHeight_ - r.max.y, r.width(), r.height()};
}

void SdlBackend::setDrawColor(SDL_Color c) {
    // Opaque fills need no blending, which the software renderer does far more slowly.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

void SdlBackend::beginFrame(engine::Color clear) {
    // Read once a frame and used by each y flip until the next call; before the first frame it is
    // 0, which would put shapes off the screen.
    outputHeight_ = outputSize().y;
    // The qualification is needed: inside the class, a bare toSdl finds only the member that takes
    // a rectangle.
    const SDL_Color c = frontend::toSdl(clear);
    // The background is cleared as opaque whatever alpha was passed.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    textures_.beginFrame();
}

void SdlBackend::prepareSprite(const engine::SpriteDraw& d) {
    if (d.sprite == nullptr || std::fabs(d.size.x) < 0.5f || std::fabs(d.size.y) < 0.5f) return;
    // remainder brings the angle into -180 to 180, so 359.5 becomes -0.5 and counts as upright, as
    // does 720.
    if (std::fabs(std::remainder(d.angle, 360.f)) < kUprightDegrees) {
        textures_.prepare(*d.sprite, d.size, d.flipX, d.flipY);
    } else {
        // A turned sprite is asked for without its flips, because drawSprite applies them during
        // the rotated copy.
        textures_.prepare(*d.sprite, d.size);
    }
}

void SdlBackend::prepareScene(std::span<const engine::SpriteDraw> pictures) {
    // Kept as a member so that its storage is reused from one scene to the next.
    scenePictures_.clear();
    for (const engine::SpriteDraw& d : pictures) {
        if (d.sprite == nullptr || std::fabs(d.size.x) < 0.5f || std::fabs(d.size.y) < 0.5f) {
            continue;
        }
        // As drawSprite asks: upright pictures mirrored, turned ones plain.
        const bool upright = std::fabs(std::remainder(d.angle, 360.f)) < kUprightDegrees;
        scenePictures_.push_back({d.sprite, d.size, upright && d.flipX, upright && d.flipY});
    }
    textures_.prepareScene(scenePictures_);
}

void SdlBackend::drawSprite(const engine::SpriteDraw& d) {
    if (std::fabs(d.size.x) < 0.5f || std::fabs(d.size.y) < 0.5f || d.tint.a <= 0.f) return;
    const float angle = std::remainder(d.angle, 360.f);
    // A tilt of less than a degree moves no edge by more than a pixel or two: drawn upright,
    // which the software renderer does far faster.
    const bool upright = std::fabs(angle) < kUprightDegrees;
    if (d.sprite == nullptr) {
        placeholder(d, upright ? 0.f : angle);
        return;
    }
    // Upright pictures are kept mirrored as needed; turned ones are mirrored while drawing.
    const TextureCache::Lookup found = upright ? textures_.get(*d.sprite, d.size, d.flipX, d.flipY)
                                               : textures_.get(*d.sprite, d.size);
    const Picture* picture = found.picture;
    if (picture == nullptr) {
        if (!found.pending) placeholder(d, upright ? 0.f : angle);
        return;
    }
    tint(picture->texture, d.tint);
    // The centre is flipped to y-down first, then half the size is taken off to reach the top-left
    // corner.
    const SDL_FRect dst{d.center.x - d.size.x * 0.5f, outputHeight_ - d.center.y - d.size.y * 0.5f,
                        d.size.x, d.size.y};
    if (upright) {
        // A picture has whole-pixel sides while a sprite's size may be fractional. A 64.4 wide
        // sprite with a 65 wide picture is within the limit and is copied pixel for pixel, not
        // resampled.
        if (std::fabs(dst.w - picture->width) <= 1.5f &&
            std::fabs(dst.h - picture->height) <= 1.5f) {
            copyUnscaled(*picture, static_cast<int>(std::lround(dst.x)),
                         static_cast<int>(std::lround(dst.y)), d.tint.a >= 1.f);
        } else {
            SDL_RenderCopyF(renderer_, picture->texture, nullptr, &dst);
        }
        return;
    }
    const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    // Counter-clockwise on a y-up screen is clockwise-negative on SDL's y-down one.
    SDL_RenderCopyExF(renderer_, picture->texture, nullptr, &dst, -angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlBackend::placeholder(const engine::SpriteDraw& d, float angle) {
    // Roundness is a share of the shorter side; at 0.5 the short ends become half circles, and a
    // square becomes a circle.
    const float radius = std::min(d.size.x, d.size.y) * std::clamp(d.roundness, 0.f, 0.5f);
    fillRoundedRect(d.center, d.size, angle, radius, frontend::toSdl(d.tint));
}

void SdlBackend::copyUnscaled(const Picture& p, int x, int y, bool opaqueTint) {
    // Clipped here in whole pixels: the renderer's own clipping works in fractions and can turn
    // a plain copy into a scaled one.
    const engine::Vec2 out = outputSize();
    // The part cut off on screen is skipped in the source too. At x = -10 a 64 wide picture has x0
    // = 0 and x1 = 54, so source columns 10 to 63 are copied.
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + p.width, static_cast<int>(out.x));
    if (x1 <= x0) return;
    // Copies picture rows from `from` up to but not including `to`, clipped to the output, with
    // the given blend mode.
    auto rows = [&](int from, int to, SDL_BlendMode mode) {
        const int y0 = std::max(y + from, 0);
        const int y1 = std::min(y + to, static_cast<int>(out.y));
        if (y1 <= y0) return;
        const SDL_Rect src{x0 - x, y0 - y, x1 - x0, y1 - y0};
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureBlendMode(p.texture, mode);
        SDL_RenderCopy(renderer_, p.texture, &src, &dst);
    };
    // A translucent tint makes even opaque rows see-through, so then, or without an opaque band,
    // the whole picture is blended.
    if (!opaqueTint || p.opaqueBottom <= p.opaqueTop) {
        rows(0, p.height, SDL_BLENDMODE_BLEND);
        return;
    }
    // Rows that are opaque throughout need no blending.
    rows(0, p.opaqueTop, SDL_BLENDMODE_BLEND);
    // With a band from 8 to 56 in a 64 row picture, rows 0 to 7 and 56 to 63 are blended and the
    // 48 between are plainly copied.
    rows(p.opaqueTop, p.opaqueBottom, SDL_BLENDMODE_NONE);
    rows(p.opaqueBottom, p.height, SDL_BLENDMODE_BLEND);
    // The texture stays in the cache, and the scaled and rotated copies do not set a blend mode
    // themselves; left unblended, its transparent parts would show there.
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
}

void SdlBackend::fillRoundedRect(engine::Vec2 center, engine::Vec2 size, float angle, float radius,
                                 SDL_Color color) {
    // A darker rim, then the face inset by the rim's width.
    const float rim = std::clamp(std::min(size.x, size.y) * 0.08f, 1.f, 6.f);
    const float c = std::cos(angle * kPi / 180.f);
    const float s = std::sin(angle * kPi / 180.f);
    for (int pass = 0; pass < 2; ++pass) {
        const float inset = pass == 0 ? 0.f : rim;
        const engine::Vec2 half = glm::max(size * 0.5f - engine::Vec2(inset), engine::Vec2(0.f));
        // Taking the inset off the radius keeps the two outlines' arcs round the same centres, so
        // the rim is evenly wide. The clamp stops the corners from overlapping.
        const float r = std::clamp(radius - inset, 0.f, std::min(half.x, half.y));
        const SDL_Color col = pass == 0 ? darker(color, 0.72f) : color;
        // Centres of the corner arcs, counter-clockwise from the upper right, relative to the
        // middle with y up. The order matters: arc k starts at k quarter turns.
        const engine::Vec2 corners[4] = {{half.x - r, half.y - r},
                                         {-(half.x - r), half.y - r},
                                         {-(half.x - r), -(half.y - r)},
                                         {half.x - r, -(half.y - r)}};
        setDrawColor(col);  // also the blend mode of the fans below
        if (angle == 0.f) {
            // Upright: plain fills for the body (cheap in every renderer), fans for the corners.
            const float left = center.x - half.x;
            const float top = outputHeight_ - center.y - half.y;
            // One full-height band between the corner columns and two side bands between the
            // corner squares; they do not overlap, so translucent colours are not blended twice.
            const SDL_FRect bands[3] = {{left + r, top, 2.f * (half.x - r), 2.f * half.y},
                                        {left, top + r, r, 2.f * (half.y - r)},
                                        {left + 2.f * half.x - r, top + r, r, 2.f * (half.y - r)}};
            SDL_RenderFillRectsF(renderer_, bands, 3);
            // Square corners are already covered by the bands. The turned case has no bands and
            // still needs its fans at radius 0.
            if (r <= 0.f) continue;
        }
        for (int k = 0; k < 4; ++k) {
            const int base = static_cast<int>(vertices_.size());
            // Turns a point counter-clockwise about the centre while y still points up, and flips
            // it only afterwards.
            auto add = [&](float x, float y) {
                const float wx = center.x + x * c - y * s;
                const float wy = center.y + x * s + y * c;
                vertices_.push_back({{wx, outputHeight_ - wy}, col, {0.f, 0.f}});
            };
            if (angle == 0.f) {
                add(corners[k].x, corners[k].y);  // a quarter fan round the corner's centre
            } else {
                add(0.f, 0.f);  // turned: one fan over the whole shape
            }
            for (int j = 0; j <= kCornerSegments; ++j) {
                const float a = (k + static_cast<float>(j) / kCornerSegments) * kPi * 0.5f;
                add(corners[k].x + r * std::cos(a), corners[k].y + r * std::sin(a));
            }
            for (int j = 0; j < kCornerSegments; ++j) {
                indices_.insert(indices_.end(), {base, base + 1 + j, base + 2 + j});
            }
            if (angle != 0.f) {
                // Close the gap to the next corner's arc.
                const int next =
                    k == 3 ? base - 3 * (kCornerSegments + 2) : base + kCornerSegments + 2;
                indices_.insert(indices_.end(), {base, base + 1 + kCornerSegments, next + 1});
            }
        }
        // Each pass is drawn before the next so that the face covers the rim.
        flushGeometry();
    }
}

void SdlBackend::flushGeometry() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    }
    // Both lists are emptied together, because indices count from the start of the vertex list.
    // Clearing keeps their storage for the next shape.
    vertices_.clear();
    indices_.clear();
}

void SdlBackend::drawLine(std::span<const engine::Vec2> points, float width, engine::Color color) {
    if (points.size() < 2 || width <= 0.f || color.a <= 0.f) return;
    const SDL_Color col = frontend::toSdl(color);
    setDrawColor(col);
    // Lines thinner than a pixel are drawn one pixel wide.
    const float half = std::max(width, 1.f) * 0.5f;
    auto vertex = [&](engine::Vec2 p) {
        vertices_.push_back({{p.x, outputHeight_ - p.y}, col, {0.f, 0.f}});
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const engine::Vec2 a = points[k];
        const engine::Vec2 b = points[k + 1];
        const engine::Vec2 dir = b - a;
        const float len = std::hypot(dir.x, dir.y);
        // Repeated points give no direction and would divide by zero below; their joints are still
        // drawn.
        if (len <= 0.f) continue;
        // The sideways offset to the line's edge. From (0, 0) to (10, 0) at width 4 it is (0, 2),
        // so the quad spans y from -2 to 2.
        const engine::Vec2 n = engine::Vec2(-dir.y, dir.x) * (half / len);
        const int base = static_cast<int>(vertices_.size());
        vertex(a + n);
        vertex(a - n);
        vertex(b - n);
        vertex(b + n);
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Round joints and ends, so bends have no gaps.
    for (const engine::Vec2 p : points) {
        const int base = static_cast<int>(vertices_.size());
        vertex(p);
        for (int j = 0; j < kJointSegments; ++j) {
            const float a = 2.f * kPi * static_cast<float>(j) / kJointSegments;
            vertex(p + engine::Vec2(std::cos(a), std::sin(a)) * half);
        }
        for (int j = 0; j < kJointSegments; ++j) {
            indices_.insert(indices_.end(),
                            {base, base + 1 + j, base + 1 + (j + 1) % kJointSegments});
        }
    }
    flushGeometry();
}

void SdlBackend::drawUiRect(const engine::UiRect& rect, engine::Color color) {
    setDrawColor(frontend::toSdl(color));
    const SDL_FRect r = toSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlBackend::drawUiImage(const engine::UiRect& rect, const engine::Sprite& sprite,
                             engine::Color color, bool preserveAspect) {
    engine::UiRect target = rect;
    if (preserveAspect && sprite.size.x > 0.f && sprite.size.y > 0.f) {
        // The smaller ratio makes the whole image fit. A 50 by 50 sprite in a 200 by 100 rectangle
        // gets scale 2 and is centred as 100 by 100.
        const float scale = std::min(rect.width() / sprite.size.x, rect.height() / sprite.size.y);
        const engine::Vec2 size = sprite.size * scale;
        target.min = rect.center() - size * 0.5f;
        target.max = target.min + size;
    }
    const TextureCache::Lookup found = textures_.get(sprite, target.size());
    const Picture* picture = found.picture;
    if (picture == nullptr) {
        if (!found.pending) drawUiRect(target, color);
        return;
    }
    tint(picture->texture, color);
    const SDL_FRect r = toSdl(target);
    SDL_RenderCopyF(renderer_, picture->texture, nullptr, &r);
}

void SdlBackend::drawUiText(const engine::TextDraw& t) {
    engine::Vec2 size;
    const int pixels = std::max(1, static_cast<int>(std::lround(t.fontSize)));
    SDL_Texture* texture = text_.texture(t.text, pixels, size);
    if (texture == nullptr) return;
    tint(texture, t.color);
    const engine::Vec2 align = engine::alignmentFraction(t.alignment);
    // The free space is shared out by the alignment fraction: at 0.5, a text 60 wide in a
    // rectangle 100 wide starts 20 in. A text wider than its rectangle gets a negative share and
    // sticks out on both sides.
    const engine::Vec2 min = t.rect.min + (t.rect.size() - size) * align;
    const SDL_FRect r = toSdl({min, min + size});
    SDL_RenderCopyF(renderer_, texture, nullptr, &r);
}

void SdlBackend::drawPixels(const engine::UiRect& rect, const std::uint8_t* rgba, int width,
                            int height, bool opaque) {
    if (rgba == nullptr || width <= 0 || height <= 0) return;
    // The texture is kept between calls and made anew only when the size changes. After a failed
    // creation pixels_ is null, so the next call tries again.
    if (pixels_ == nullptr || pixelsWidth_ != width || pixelsHeight_ != height) {
        if (pixels_ != nullptr) SDL_DestroyTexture(pixels_);
        pixels_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    width, height);
        pixelsWidth_ = width;
        pixelsHeight_ = height;
        if (pixels_ == nullptr) return;
        SDL_SetTextureScaleMode(pixels_, SDL_ScaleModeLinear);
    }
    // The rows must be tightly packed, four bytes a pixel in the order R, G, B, A.
    SDL_UpdateTexture(pixels_, nullptr, rgba, width * 4);
    // Opaque pixels need no blending, which the software renderer does far more slowly.
    SDL_SetTextureBlendMode(pixels_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect r = toSdl(rect);
    const SDL_Rect whole{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                         width, height};
    if (std::fabs(r.x - static_cast<float>(whole.x)) < 0.01f &&
        std::fabs(r.y - static_cast<float>(whole.y)) < 0.01f &&
        std::fabs(r.w - static_cast<float>(width)) < 0.01f &&
        std::fabs(r.h - static_cast<float>(height)) < 0.01f) {
        // Pixels already at the size they are drawn at, on whole pixels: a plain copy.
        SDL_RenderCopy(renderer_, pixels_, nullptr, &whole);
        return;
    }
    SDL_RenderCopyF(renderer_, pixels_, nullptr, &r);
}

void SdlBackend::endFrame() {
    // SDL does not promise to keep the drawn contents after presenting, so the next frame has to
    // start with beginFrame's clear.
    SDL_RenderPresent(renderer_);
}

}  // namespace frontend
