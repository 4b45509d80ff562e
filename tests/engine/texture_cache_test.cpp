// The picture cache of the SDL back-end: made in the background without a frame waiting for it
// (drawn from another size, or not at all, until it is there), exact at once otherwise; the
// least recently used pictures go first; a file that cannot be read is reported once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/sdl_libraries.h"
#include "platform/sdl/texture_cache.h"

namespace {

engine::Sprite sprite(const std::string& file, engine::Vec2 size) {
    engine::Sprite s;
    s.name = file;
    s.file = std::string(TK_SOURCE_DIR) + "/content/art/" + file;
    s.size = size;
    return s;
}

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target_ = frontend::OffscreenTarget::create(64, 64, error);
        ASSERT_NE(target_, nullptr) << error;
        cache_ = std::make_unique<frontend::TextureCache>(target_->renderer(), nullptr);
    }
    frontend::SdlLibraries libraries_;
    std::unique_ptr<frontend::OffscreenTarget> target_;
    std::unique_ptr<frontend::TextureCache> cache_;
};

TEST_F(TextureCacheTest, InTheBackgroundAMissingPictureIsPendingAndComesAtAFrameStart) {
    cache_->setBackground(true);
    const engine::Sprite apple = sprite("apple.svg", {128, 128});
    auto first = cache_->get(apple, {64, 64});
    EXPECT_EQ(first.picture, nullptr);
    EXPECT_TRUE(first.pending) << "nothing drawn, not a placeholder";
    cache_->finishPending();
    auto ready = cache_->get(apple, {64, 64});
    ASSERT_NE(ready.picture, nullptr);
    EXPECT_FALSE(ready.pending);
    EXPECT_EQ(ready.picture->width, 64);

    // A new size is drawn from the one there is until it is made.
    auto bigger = cache_->get(apple, {100, 100});
    EXPECT_TRUE(bigger.pending);
    EXPECT_EQ(bigger.picture, ready.picture);
    cache_->finishPending();
    EXPECT_EQ(cache_->get(apple, {100, 100}).picture->width, 100);

    // Asked for ahead of time: ready when it comes into view.
    const engine::Sprite pear = sprite("pear.svg", {128, 128});
    cache_->prepare(pear, {32, 32});
    cache_->finishPending();
    EXPECT_NE(cache_->get(pear, {32, 32}).picture, nullptr);
}

TEST_F(TextureCacheTest, WithoutTheBackgroundEveryPictureIsExactInItsFirstFrame) {
    const engine::Sprite apple = sprite("apple.svg", {128, 128});
    cache_->prepare(apple, {64, 64});  // no effect
    EXPECT_FALSE(cache_->anyPending());
    auto got = cache_->get(apple, {48, 48}, /*flipX=*/true);
    ASSERT_NE(got.picture, nullptr);
    EXPECT_EQ(got.picture->width, 48);
    EXPECT_FALSE(got.pending);
}

TEST_F(TextureCacheTest, TheLeastRecentlyUsedPicturesGoFirst) {
    // One picture at more sizes than the cache keeps, the first size drawn every frame.
    const engine::Sprite apple = sprite("apple.svg", {4096, 4096});
    const auto kept = cache_->get(apple, {10, 10}).picture;
    ASSERT_NE(kept, nullptr);
    // Many small sprites, each drawn once, one a frame.
    std::vector<std::unique_ptr<engine::Sprite>> others;
    for (std::size_t k = 0; k < frontend::TextureCache::kMaxTextures + 40; ++k) {
        cache_->beginFrame();
        EXPECT_EQ(cache_->get(apple, {10, 10}).picture, kept);
        others.push_back(std::make_unique<engine::Sprite>(sprite("pear.svg", {8, 8})));
        ASSERT_NE(cache_->get(*others.back(), {4, 4}).picture, nullptr);
        EXPECT_LE(cache_->size(), frontend::TextureCache::kMaxTextures);
    }
    EXPECT_EQ(cache_->get(apple, {10, 10}).picture, kept) << "used every frame: never evicted";
}

TEST_F(TextureCacheTest, PixelsKeptStayWithinTheByteBudget) {
    // Large pictures, each drawn in a frame of its own: a few of them fill the budget long
    // before the count limit, and the one drawn in this frame is always kept.
    constexpr int kSide = 1024;  // about 4 MiB each
    std::vector<std::unique_ptr<engine::Sprite>> pictures;
    for (int k = 0; k < 20; ++k) {
        cache_->beginFrame();
        pictures.push_back(std::make_unique<engine::Sprite>(sprite("pear.svg", {kSide, kSide})));
        const auto got = cache_->get(*pictures.back(), {kSide, kSide});
        ASSERT_NE(got.picture, nullptr);
        EXPECT_GT(got.picture->width * got.picture->height, kSide * kSide / 2);
        EXPECT_LE(cache_->bytes(), frontend::TextureCache::kMaxBytes);
    }
    EXPECT_GT(cache_->bytes(), 0u);
    EXPECT_LT(cache_->size(), 20u) << "the oldest pictures went";
}

TEST_F(TextureCacheTest, AFileThatCannotBeReadIsReportedOnceAndSkipped) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "in the frame");
        cache_ = std::make_unique<frontend::TextureCache>(target_->renderer(), nullptr);
        cache_->setBackground(background);
        const engine::Sprite missing = sprite("no-such-picture.svg", {64, 64});
        engine::LogCapture log;
        for (int frame = 0; frame < 3; ++frame) {
            cache_->beginFrame();
            const auto got = cache_->get(missing, {32, 32});
            EXPECT_EQ(got.picture, nullptr);
            cache_->finishPending();
        }
        EXPECT_FALSE(cache_->get(missing, {32, 32}).pending) << "the caller draws a placeholder";
        EXPECT_EQ(log.count("cannot be loaded"), 1);
    }
}

}  // namespace
