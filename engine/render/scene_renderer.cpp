/*
 * Draws one frame of the engine's scene through the back-end, painting from back to front. Each
 * frame first fixes the ratio between the back-end's surface and the engine's screen, because
 * every later position and size is multiplied by it. World objects are then flattened into a list
 * of items, sorted by order and depth, and drawn or culled one by one. Videos go beneath or above
 * that world layer, and the UI trees come last. The item, point and canvas lists are members
 * refilled on each use, so their storage carries over between frames.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/physics/collider2d.h"
#include "engine/render/render_backend.h"
#include "engine/render/scene_pictures.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/video/video_player.h"

namespace engine {
namespace {

// Clears the surface when there is no main camera; the world layer is then empty, but videos and
// UI are still drawn.
const Color kNoCameraColor{0.12f, 0.12f, 0.14f, 1.f};
// How much darker a button is drawn while held down.
constexpr float kPressedShade = 0.8f;

// Covers the object's active state only; whether a component is enabled is checked separately
// where it is drawn.
bool visible(const GameObject& o) {
    return o.activeInHierarchy();
}

// Alpha is left alone, so a pressed button darkens without turning more transparent.
Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

// One thing to draw in the world: a line if isLine is set, otherwise the sprite. A line refers to
// its points by index, not by pointer, because linePoints_ may move to new storage while the list
// is still being built.
struct SceneRenderer::Item {
    int sortingOrder = 0;
    float z = 0.f;
    std::size_t order = 0;  // place in the collection (objects in creation order), for ties
    bool isLine = false;
    bool isParticle = false;
    SpriteDraw sprite;
    std::size_t firstPoint = 0;  // of a line, in linePoints_
    std::size_t pointCount = 0;
    float width = 0.f;
    Color color;
};

struct SceneRenderer::Scratch {
    // A burst's particles are drawn this many at a time: no burst needs room of its own.
    std::array<ParticleBurst::Drawn, 64> particles;
};

SceneRenderer::SceneRenderer(Engine& engine, RenderBackend& backend)
    : engine_(engine), backend_(backend), scratch_(std::make_unique<Scratch>()) {
    // A ride's crowd of drawn items and line points, so the first frames do not regrow them.
    items_.reserve(kItemRoom);
    linePoints_.reserve(kItemRoom);
}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::onScreen(const SpriteDraw& d) const {
    // Half the diagonal reaches every corner whatever the angle, so rotation needs no separate
    // test. A 60 by 80 picture has r = 50 and counts as on screen until its centre is more than 50
    // pixels past an edge.
    const float r = 0.5f * std::hypot(d.size.x, d.size.y);
    return d.center.x + r >= 0.f && d.center.x - r <= output_.x && d.center.y + r >= 0.f &&
           d.center.y - r <= output_.y;
}

bool SceneRenderer::nearScreen(const SpriteDraw& d) const {
    // A screen's width to each side (the ride is built ahead of the camera), half its height
    // above and below.
    const float r = 0.5f * std::hypot(d.size.x, d.size.y);
    // On an 800 by 600 surface this spans x from -800 to 1600 and y from -300 to 900, each widened
    // by r.
    return d.center.x + r >= -output_.x && d.center.x - r <= 2.f * output_.x &&
           d.center.y + r >= -0.5f * output_.y && d.center.y - r <= 1.5f * output_.y;
}

// Rebuilds items_ and linePoints_ in drawing order. Needs scale_ to be set for this frame. Without
// a camera both lists stay empty and pixelsPerUnit_ stays 0, which also holds back
// prepareScenePictures.
void SceneRenderer::collectWorld() {
    std::vector<Item>& items = items_;
    items.clear();
    linePoints_.clear();
    pixelsPerUnit_ = 0.f;
    const Camera* camera = engine_.mainCamera();
    if (camera == nullptr) return;
    // The orthographic size is half the view's height in world units: a 720 pixel high screen with
    // size 5 gives 720 / 10 = 72 pixels per unit. A size of zero or less gives 0 instead of a
    // division by zero.
    const float pixelsPerUnit =
        camera->orthographicSize > 0.f
            ? static_cast<float>(engine_.screenHeight()) / (2.f * camera->orthographicSize)
            : 0.f;
    pixelsPerUnit_ = pixelsPerUnit;
    const auto toScreen = [&](Vec2 world) { return camera->worldToScreen(world) * scale_; };

    for (GameObject* o : engine_.objects()) {
        if (!visible(*o)) continue;
        // Interpolated bodies and their children show their pose between physics steps.
        const DrawnPose t = o->transform().drawnPose();
        o->forEachComponent<SpriteRenderer>([&](const SpriteRenderer& sr) {
            const SpriteRenderer* r = &sr;
            if (!r->enabled()) return;
            const Vec3 scale = t.scale;
            Item item;
            item.sortingOrder = r->sortingOrder;
            item.z = t.position.z;
            SpriteDraw& d = item.sprite;
            d.sprite = r->sprite;
            d.tint = r->color;
            d.angle = drawnAngleAboutViewAxis(t.rotation);
            // Each mirroring cancels another: flipX with a negative x scale shows the picture
            // unmirrored, and facing away from the camera as well mirrors it again.
            d.flipX = (r->flipX != (scale.x < 0.f)) != turnedAway(t.rotation);
            d.flipY = r->flipY != (scale.y < 0.f);
            Vec2 worldSize(1.f);
            Vec2 worldCenter(t.position);
            if (r->sprite != nullptr) {
                worldSize = r->worldSize();
                // The object's position is the picture's pivot; find the picture's centre,
                // mirrored and turned with it.
                Vec2 offset = (Vec2(0.5f) - r->sprite->pivot) * worldSize;
                // Mirroring has to come before the turn, since it acts along the picture's own
                // axes. With the pivot at (0.5, 0) and a size of 2 by 4 the offset is (0, 2);
                // turned by 90 degrees it becomes (-2, 0).
                if (d.flipX) offset.x = -offset.x;
                if (d.flipY) offset.y = -offset.y;
                const float a = d.angle * kDegToRad;
                worldCenter += Vec2(offset.x * std::cos(a) - offset.y * std::sin(a),
                                    offset.x * std::sin(a) + offset.y * std::cos(a));
            } else if (const auto* box = o->getComponent<BoxCollider2D>()) {
                // Without a picture, the collider shows where the object is.
                worldSize = box->size() * Vec2(std::fabs(scale.x), std::fabs(scale.y));
                worldCenter = Vec2(t.transformPoint(Vec3(box->offset(), 0.f)));
            } else if (const auto* circle = o->getComponent<CircleCollider2D>()) {
                // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at
                // scale (2, 3) is drawn 3 units across.
                const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
                worldSize = Vec2(2.f * circle->radius() * s);
                worldCenter = Vec2(t.transformPoint(Vec3(circle->offset(), 0.f)));
                d.roundness = 0.5f;
            } else {
                // With neither picture nor collider, a unit square at the object's scale marks its
                // position.
                worldSize = Vec2(std::fabs(scale.x), std::fabs(scale.y));
            }
            d.center = toScreen(worldCenter);
            d.size = worldSize * pixelsPerUnit * scale_;
            items.push_back(item);
        });
        o->forEachComponent<LineRenderer>([&](const LineRenderer& lr) {
            const LineRenderer* line = &lr;
            // A line needs two points to have any length. Items for lines keep sorting order 0, so
            // they mix with sprites of that order by depth.
            if (!line->enabled() || line->positionCount() < 2) return;
            Item item;
            item.isLine = true;
            item.z = t.position.z;
            item.width = line->width * pixelsPerUnit * scale_.y;
            item.color = line->color;
            // Must be read before the points are appended, as it marks where this line's run
            // begins.
            item.firstPoint = linePoints_.size();
            item.pointCount = line->positions.size();
            for (const Vec3& p : line->positions) {
                const Vec3 world = line->useWorldSpace ? p : t.transformPoint(p);
                linePoints_.push_back(toScreen(Vec2(world)));
            }
            items.push_back(item);
        });
        o->forEachComponent<ParticleBurst>([&](const ParticleBurst& pb) {
            const ParticleBurst* burst = &pb;
            if (!burst->enabled()) return;
            std::size_t done = 0;
            // `done` tells the burst where to resume, and a batch of 0 ends the loop.
            while (const std::size_t n = burst->drawn(done, scratch_->particles)) {
                done += n;
                for (const ParticleBurst::Drawn& p : std::span(scratch_->particles).first(n)) {
                    Item item;
                    item.isParticle = true;
                    item.sortingOrder = burst->sortingOrder;
                    // All particles of a burst share the object's depth, so among themselves they
                    // keep the order in which the burst gave them.
                    item.z = t.position.z;
                    SpriteDraw& d = item.sprite;
                    d.sprite = burst->sprite;
                    d.tint = p.color;
                    d.angle = p.angle;
                    d.roundness = 0.5f;  // without a picture: round dots
                    d.center = toScreen(p.position);
                    d.size = Vec2(p.size) * pixelsPerUnit * scale_;
                    items.push_back(item);
                }
            }
        });
    }
    // Every item has its own place in the collection order, so a plain sort is as stable as a
    // stable one, and needs no buffer.
    for (std::size_t k = 0; k < items.size(); ++k) items[k].order = k;
    // Sorting order outranks depth: an item of order 1 at z 10 is drawn after one of order 0 at z
    // -5. Moving items leaves linePoints_ untouched, so the lines' indices stay valid.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;  // the camera looks along +z: farther first
        return a.order < b.order;
    });
}

void SceneRenderer::render() {
    stats_ = {};
    output_ = backend_.outputSize();
    // Back-end pixels per engine screen pixel, for each axis: a surface 1920 wide for a screen
    // 1280 wide gives 1.5. A screen without size falls back to 1.
    scale_ = {engine_.screenWidth() > 0 ? output_.x / engine_.screenWidth() : 1.f,
              engine_.screenHeight() > 0 ? output_.y / engine_.screenHeight() : 1.f};
    const Camera* camera = engine_.mainCamera();
    backend_.beginFrame(camera != nullptr ? camera->backgroundColor : kNoCameraColor);

    drawVideos(VideoRenderMode::CameraFarPlane);
    collectWorld();
    for (const Item& item : items_) {
        if (item.isLine) {
            backend_.drawLine(
                std::span<const Vec2>(linePoints_).subspan(item.firstPoint, item.pointCount),
                item.width, item.color);
            ++stats_.lines;
            continue;
        }
        if (!onScreen(item.sprite)) {
            // Particles are not announced ahead of time, though they count as culled like other
            // sprites. Lines never reach this test.
            if (!item.isParticle && nearScreen(item.sprite)) backend_.prepareSprite(item.sprite);
            ++stats_.culled;
            continue;
        }
        backend_.drawSprite(item.sprite);
        if (item.isParticle) {
            ++stats_.particles;
            continue;
        }
        ++(item.sprite.sprite != nullptr ? stats_.sprites : stats_.placeholders);
    }

    drawVideos(VideoRenderMode::CameraNearPlane);
    drawUi();
    // After this frame's own pictures, which the back-end then makes first.
    prepareScenePictures();
    backend_.endFrame();
}

// Has to run after collectWorld, which sets pixelsPerUnit_. The gathering is repeated only when a
// load was applied or the scale changed; the comparison is exact, so a zooming camera triggers it
// on each frame its size changes.
void SceneRenderer::prepareScenePictures() {
    const long long load = engine_.scenes().loadsApplied();
    if (engine_.mainCamera() == nullptr || pixelsPerUnit_ <= 0.f) return;
    if (load == preparedLoad_ && pixelsPerUnit_ == preparedPixelsPerUnit_ &&
        scale_ == preparedScale_) {
        return;
    }
    // Recorded only past the camera check, so a scene whose camera appears some frames after the
    // load still gets its pictures prepared then.
    preparedLoad_ = load;
    preparedPixelsPerUnit_ = pixelsPerUnit_;
    preparedScale_ = scale_;
    gatherScenePictures(engine_, pixelsPerUnit_, scale_, output_, scenePictures_);
    backend_.prepareScene(scenePictures_);
}

void SceneRenderer::drawVideos(VideoRenderMode mode) {
    // Spares the walk over all objects, made twice per frame, when no player exists.
    if (VideoPlayer::liveCount() == 0) return;
    for (GameObject* o : engine_.objects()) {
        if (!visible(*o)) continue;
        o->forEachComponent<VideoPlayer>([&](VideoPlayer& player) {
            const VideoFrame* frame = player.frame();
            if (!player.enabled() || player.renderMode != mode || frame == nullptr ||
                !frame->valid()) {
                return;
            }
            // Over the camera's whole view, keeping the picture's proportions, in whole pixels:
            // the player is asked for frames of that size, which are then copied as they are.
            const Vec2 natural(static_cast<float>(frame->naturalWidth()),
                               static_cast<float>(frame->naturalHeight()));
            // The smaller ratio fits the whole picture in: 1920 by 1080 on a 1280 by 800 surface
            // gives 1280 by 720, placed at (0, 40). The lower bound of 1 below keeps a very thin
            // picture from rounding to nothing.
            const float scale = std::min(output_.x / natural.x, output_.y / natural.y);
            const int width = std::max(1, static_cast<int>(std::lround(natural.x * scale)));
            const int height = std::max(1, static_cast<int>(std::lround(natural.y * scale)));
            player.drawnAt(width, height);
            const Vec2 size(static_cast<float>(width), static_cast<float>(height));
            const Vec2 min = glm::floor((output_ - size) * 0.5f);
            // The frame at hand may still have another size than the one just asked for;
            // drawPixels stretches it over the rectangle.
            backend_.drawPixels({min, min + size}, frame->rgba.data(), frame->width, frame->height,
                                frame->opaque);
            ++stats_.videos;
        });
    }
}

void SceneRenderer::drawUi() {
    rootCanvases(engine_, canvases_);
    // Layout comes before any drawing, because drawUiTree reads the finished rectangles.
    layoutUi(canvases_);
    for (Canvas* canvas : canvases_) {
        drawUiTree(canvas->gameObject(), canvas->scaleFactor());
    }
}

// Draws the object before its children, so children cover their parent. An inactive object hides
// its whole subtree.
void SceneRenderer::drawUiTree(GameObject& o, float canvasScale) {
    if (!visible(o)) return;
    const auto* rt = o.getComponent<RectTransform>();
    // An object holding a Canvas, or one without a RectTransform, draws nothing itself, but its
    // children are still visited.
    if (rt != nullptr && o.getComponent<Canvas>() == nullptr) {
        const UiRect s = rt->screenRect();
        const UiRect r{s.min * scale_, s.max * scale_};
        const Button* button = o.getComponent<Button>();
        // Only images on the button's own object darken; those on its children keep their colour.
        const bool pressed = button != nullptr && button->pressed();
        o.forEachComponent<Image>([&](const Image& im) {
            const Image* image = &im;
            if (!image->enabled() || image->color.a <= 0.f) return;
            const Color c = pressed ? shade(image->color, kPressedShade) : image->color;
            if (image->sprite != nullptr) {
                backend_.drawUiImage(r, *image->sprite, c, image->preserveAspect);
            } else {
                backend_.drawUiRect(r, c);
            }
            ++stats_.uiElements;
        });
        o.forEachComponent<RawImage>([&](const RawImage& raw) {
            if (!raw.enabled() || raw.color.a <= 0.f) return;
            int w = 0, h = 0;
            bool opaque = false;
            // Without pixels the element is a flat rectangle in its colour. With them the colour
            // only decides, through its alpha, whether anything is drawn.
            if (const std::uint8_t* px = raw.pixels(w, h, &opaque)) {
                backend_.drawPixels(r, px, w, h, opaque);
            } else {
                backend_.drawUiRect(r, raw.color);
            }
            ++stats_.uiElements;
        });
        o.forEachComponent<Text>([&](const Text& tx) {
            const Text* text = &tx;
            if (!text->enabled() || text->text.empty() || text->color.a <= 0.f) return;
            // Size 30 on a canvas scaled by 1.5, with two back-end pixels per screen pixel and a
            // drawn scale of 1, comes to 90 pixels. Only vertical scales count.
            backend_.drawUiText({r, text->text,
                                 text->fontSize * canvasScale * scale_.y * rt->drawnScale().y,
                                 text->color, text->alignment});
            ++stats_.uiElements;
        });
    }
    for (GameObject* child : o.children()) drawUiTree(*child, canvasScale);
}

}  // namespace engine
