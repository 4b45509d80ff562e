#pragma once
// Draws an engine's frame through a back-end: the main camera's background, the active sprite
// and line renderers and particle bursts in drawing order (sortingOrder, then farther z first, then
// creation order), projected by the orthographic main camera, then the UI canvases over everything.
// Objects are placed by their drawn pose (Transform::drawnPose), so interpolated bodies move
// smoothly. A video player's frame goes behind the world or over it, by its render mode. Every
// engine has one on its drawing back-end (Engine::sceneRenderer()); more can draw the same engine
// elsewhere.
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class RenderBackend;
struct SpriteDraw;
enum class VideoRenderMode;

class SceneRenderer {
  public:
    struct FrameStats {
        int sprites = 0;       // drawn with their picture (or the back-end's fallback)
        int placeholders = 0;  // sprite renderers without a sprite
        int lines = 0;
        int particles = 0;  // of particle bursts
        int culled = 0;     // off screen, not sent to the back-end
        int uiElements = 0;
        int videos = 0;  // video frames drawn over or under the camera's view
    };

    SceneRenderer(Engine& engine, RenderBackend& backend);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's current state once.
    void render();

    const FrameStats& lastFrame() const { return stats_; }

  private:
    struct Item;
    // Fills items_ (and linePoints_) in drawing order; reused from frame to frame.
    void collectWorld();
    // Sprites just off the screen, which may come into view soon.
    bool nearScreen(const SpriteDraw& d) const;
    void drawVideos(VideoRenderMode mode);
    void drawUi();
    void drawUiTree(GameObject& object, float scale);
    // After a scene load (or a change of the view's scale): names the scene's pictures to the
    // back-end.
    void prepareScenePictures();
    bool onScreen(const SpriteDraw& d) const;

    Engine& engine_;
    RenderBackend& backend_;
    Vec2 output_{0.f};
    Vec2 scale_{1.f};            // back-end pixels per engine screen pixel
    float pixelsPerUnit_ = 0.f;  // the main camera's, this frame
    // What the scene's pictures were last named for.
    long long preparedLoad_ = -1;
    float preparedPixelsPerUnit_ = 0.f;
    Vec2 preparedScale_{0.f};
    std::vector<SpriteDraw> scenePictures_;
    struct Scratch;  // buffers reused from frame to frame
    std::unique_ptr<Scratch> scratch_;
    FrameStats stats_;
    static constexpr std::size_t kItemRoom = 512;
    std::vector<Item> items_;
    std::vector<Vec2> linePoints_;
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
