// Raw pixels (video frames, downloaded pictures) through the SDL back-end: a frame already at
// its drawn size is copied exactly where it belongs, an opaque one without blending; one of
// another size is stretched smoothly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_libraries.h"

namespace {

constexpr int kTargetWidth = 16;
constexpr int kTargetHeight = 8;
constexpr std::uint8_t kClear = 40;  // the grey the target is cleared to

struct Rgba {
    int r, g, b, a;
};

// Pixel (x, y) has its own red and green, so any shift or filtering shows.
std::vector<std::uint8_t> pattern(int width, int height, std::uint8_t alpha) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = static_cast<std::uint8_t>(100 + x * 17);
            p[1] = static_cast<std::uint8_t>(60 + y * 29);
            p[2] = 200;
            p[3] = alpha;
        }
    }
    return px;
}

class SdlPixelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target_ = frontend::OffscreenTarget::create(kTargetWidth, kTargetHeight, error);
        ASSERT_NE(target_, nullptr) << error;
        backend_ = std::make_unique<frontend::SdlBackend>(target_->renderer(), nullptr);
    }

    // (x, y) from the top-left, as SDL counts.
    Rgba at(int x, int y) const {
        SDL_Surface* s = target_->surface();
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        Uint32 v = 0;
        std::memcpy(&v, row + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }

    void draw(engine::UiRect rect, const std::vector<std::uint8_t>& px, int w, int h, bool opaque) {
        const float grey = kClear / 255.f;
        backend_->beginFrame({grey, grey, grey, 1.f});
        backend_->drawPixels(rect, px.data(), w, h, opaque);
        SDL_RenderFlush(target_->renderer());
    }

    frontend::SdlLibraries libraries_;
    std::unique_ptr<frontend::OffscreenTarget> target_;
    std::unique_ptr<frontend::SdlBackend> backend_;
};

TEST_F(SdlPixelsTest, AFrameAtItsDrawnSizeIsCopiedExactlyAndAnOpaqueOneUnblended) {
    const struct {
        const char* name;
        std::uint8_t alpha;
        bool opaque;
        bool covers;  // the frame's colours replace the grey
    } cases[] = {
        {"opaque", 255, true, true},
        // Said to be opaque: copied as it is, alpha and all, with no blending.
        {"marked opaque", 0, true, true},
        {"transparent", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto px = pattern(6, 4, c.alpha);
        // Screen rectangles count from the bottom: rows 2..5 from the top, columns 5..10.
        draw({{5.f, 2.f}, {11.f, 6.f}}, px, 6, 4, c.opaque);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                const Rgba got = at(5 + x, 2 + y);
                EXPECT_EQ(got.r, c.covers ? 100 + x * 17 : kClear);
                EXPECT_EQ(got.g, c.covers ? 60 + y * 29 : kClear);
            }
        }
        EXPECT_EQ(at(4, 2).r, kClear) << "nothing beside it";
        EXPECT_EQ(at(11, 5).r, kClear);
        EXPECT_EQ(at(5, 1).r, kClear);
        EXPECT_EQ(at(10, 6).r, kClear);
    }
}

TEST_F(SdlPixelsTest, AFrameOfAnotherSizeIsStretchedSmoothly) {
    const auto px = pattern(4, 2, 255);  // doubled to 8 x 4
    draw({{0.f, 4.f}, {8.f, 8.f}}, px, 4, 2, true);
    // Between columns of 100 and 117 red, a blend of the two rather than a step.
    bool between = false;
    for (int x = 0; x < 8; ++x) {
        const int r = at(x, 1).r;
        EXPECT_GE(r, 100);
        EXPECT_LE(r, 100 + 3 * 17);
        between = between || (r % 17 != 100 % 17);
    }
    EXPECT_TRUE(between) << "linear filtering, not nearest pixels";
}

}  // namespace
