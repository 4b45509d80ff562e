// The picture cache of the SDL back-end: made in the background without a frame waiting for it
// (drawn from another size, or not at all, until it is there), exact at once otherwise; a
// scene's pictures made at once when it loads and kept to, the last scene's let go; the least
// recently used pictures go first; a file that cannot be read is reported once.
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

using engine::Vec2;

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

TEST_F(TextureCacheTest, AScenesPicturesAreMadeAtOnceAndOtherSizesDrawFromTheNearest) {
    cache_->setBackground(true);
    const engine::Sprite apple = sprite("apple.svg", {128, 128});
    const std::vector<frontend::ScenePicture> scene = {{&apple, {64, 64}}, {&apple, {100, 100}}};
    cache_->prepareScene(scene);
    EXPECT_TRUE(cache_->anyPending()) << "started at once, in the background";
    EXPECT_TRUE(cache_->get(apple, {80, 80}).pending) << "nothing is ready yet";
    cache_->finishPending();
    ASSERT_EQ(cache_->size(), 2u);

    struct Case {
        Vec2 drawn;
        int width;  // of the picture drawn from
    };
    const Case cases[] = {
        {{64, 64}, 64},    // made at that size
        {{40, 40}, 64},    // the smallest that covers it
        {{65, 65}, 64},    // within a pixel and a half: copied as it is
        {{90, 90}, 100},   //
        {{140, 140}, 100}  // larger than any: the largest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn.x);
        cache_->beginFrame();
        cache_->prepare(apple, c.drawn);
        const auto got = cache_->get(apple, c.drawn);
        ASSERT_NE(got.picture, nullptr);
        EXPECT_FALSE(got.pending);
        EXPECT_EQ(got.picture->width, c.width);
    }
    EXPECT_EQ(cache_->size(), 2u) << "no new picture for a new size";
    EXPECT_FALSE(cache_->anyPending());

    // Mirrored by a builder at run time: made once, then kept to as well.
    EXPECT_TRUE(cache_->get(apple, {60, 60}, /*flipX=*/true).pending);
    cache_->finishPending();
    EXPECT_EQ(cache_->get(apple, {62, 62}, true).picture->width, 60);
    EXPECT_EQ(cache_->size(), 3u);
}

TEST_F(TextureCacheTest, ANewSceneLetsGoOfTheLastScenesOtherPictures) {
    cache_->setBackground(true);
    const engine::Sprite apple = sprite("apple.svg", {128, 128});
    const engine::Sprite pear = sprite("pear.svg", {128, 128});
    const engine::Sprite plum = sprite("plum.svg", {128, 128});
    const std::vector<frontend::ScenePicture> first = {{&apple, {64, 64}}, {&pear, {64, 64}}};
    cache_->prepareScene(first);
    cache_->finishPending();
    cache_->beginFrame();
    EXPECT_TRUE(cache_->get(plum, {32, 32}).pending) << "not named: made when asked for";
    cache_->finishPending();
    EXPECT_EQ(cache_->size(), 3u);

    // The next scene shows the pear again and the apple no more; the plum is drawn in the
    // frame the scene changes.
    cache_->beginFrame();
    ASSERT_NE(cache_->get(plum, {32, 32}).picture, nullptr);
    const std::vector<frontend::ScenePicture> second = {{&pear, {64, 64}}};
    cache_->prepareScene(second);
    EXPECT_FALSE(cache_->anyPending()) << "the pear is there already";
    EXPECT_EQ(cache_->size(), 2u);
    EXPECT_TRUE(cache_->inScene(pear));
    EXPECT_FALSE(cache_->inScene(apple));
    const auto bytesOf = [&](const engine::Sprite& s, Vec2 drawn) {
        const frontend::Picture* p = cache_->get(s, drawn).picture;
        return p != nullptr ? static_cast<std::size_t>(p->width * p->height * 4) : 0u;
    };
    EXPECT_EQ(cache_->bytes(), bytesOf(pear, {64, 64}) + bytesOf(plum, {32, 32}));
    cache_->beginFrame();  // the heap is handed back here; everything kept still draws
    EXPECT_NE(cache_->get(pear, {64, 64}).picture, nullptr);
    EXPECT_NE(cache_->get(plum, {32, 32}).picture, nullptr);
}

TEST_F(TextureCacheTest, PicturesThatArriveTogetherBecomeTexturesOverSeveralFrames) {
    cache_->setBackground(true);
    // Four big pictures (up to 4 MiB each): a frame takes about one, none is left behind.
    const std::vector<engine::Sprite> sprites = {
        sprite("apple.svg", {128, 128}), sprite("pear.svg", {128, 128}),
        sprite("plum.svg", {128, 128}), sprite("balloon.svg", {128, 128})};
    std::vector<frontend::ScenePicture> scene;
    for (const engine::Sprite& s : sprites) scene.push_back({&s, {1024, 1024}});
    cache_->prepareScene(scene);
    cache_->waitForRasteriser();
    cache_->beginFrame();
    EXPECT_EQ(cache_->size(), 1u) << "one frame's share";
    int frames = 1;
    while (cache_->anyPending() && frames < 10) {
        cache_->beginFrame();
        ++frames;
    }
    EXPECT_FALSE(cache_->anyPending());
    EXPECT_EQ(cache_->size(), sprites.size());
    EXPECT_GE(frames, 3) << "at most a share a frame";
}

TEST_F(TextureCacheTest, WithoutTheBackgroundAScenesPicturesAreStillExact) {
    const engine::Sprite apple = sprite("apple.svg", {128, 128});
    const std::vector<frontend::ScenePicture> scene = {{&apple, {64, 64}}};
    cache_->prepareScene(scene);
    EXPECT_EQ(cache_->size(), 0u) << "made when first drawn";
    const auto got = cache_->get(apple, {40, 40});
    ASSERT_NE(got.picture, nullptr);
    EXPECT_EQ(got.picture->width, 40);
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
