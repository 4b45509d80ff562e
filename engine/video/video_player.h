#pragma once
// Plays a video file frame by frame in game time. Whoever draws reads frame() (or listens to
// onFrame); onFinished fires when the end is reached (each time round when looping). A missing
// or unreadable file, or an engine without a video decoder, finishes at once with one log line,
// so nothing waits for a video that will never play.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/video/video_frame.h"

namespace engine {

class VideoDecoder;
namespace content {
template <class T>
class Fields;
}

enum class VideoRenderMode {
    CameraNearPlane,  // drawn over the camera's whole view
    CameraFarPlane,   // drawn behind everything the camera sees
    RenderTexture,    // into a texture a UI image shows
    ApiOnly,          // frames are only handed out
};

class VideoPlayer : public Component {
  public:
    // A file name resolved like other content files (see asset_files.h), an absolute path, a
    // "file://" URL or a stream URL the decoder understands.
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    VideoRenderMode renderMode = VideoRenderMode::CameraNearPlane;

    std::function<void(VideoPlayer&)> onFinished;
    std::function<void(const VideoFrame&)> onFrame;

    VideoPlayer();
    ~VideoPlayer() override;

    // Players alive in the process (main thread): with none, nothing looks for their frames.
    static int liveCount() { return liveCount_; }

    static void reflect(content::Fields<VideoPlayer>& f);

    void start() override;
    void update() override;
    void onDisable() override;

    // Opens the source and decodes the first frame without starting the clock. While the
    // engine's video back-end is not ready yet, prepare() and play() are carried out in the first
    // frame it is.
    void prepare();
    bool isPrepared() const { return decoder_ != nullptr; }
    void play();
    void pause();
    // Back to the start; the source is closed.
    void stop();
    bool isPlaying() const { return playing_; }

    // Seconds of the video played so far.
    double time() const;
    // Length in seconds; 0 until prepared.
    double length() const { return length_; }
    // The frame to show now; null before the first one.
    const VideoFrame* frame() const { return shown_ ? &*shown_ : nullptr; }
    long long framesShown() const { return framesShown_; }
    // The size, in output pixels, whoever draws this player's pictures draws them at: frames
    // decoded from then on come scaled to it (a couple of frames later once playing), so the
    // drawing is a plain copy. 0 x 0: the video's own size. The frames' natural size stays the
    // video's.
    void drawnAt(int width, int height);

  private:
    static inline int liveCount_ = 0;
    // A play or prepare asked for while the video back-end was not ready yet.
    enum class Waiting { None, Prepare, Play };
    Waiting waiting_ = Waiting::None;
    bool backendReady();
    bool open();
    void fail(const std::string& why);
    void finish();
    // Shows every frame whose time has come; true once the stream is exhausted.
    bool advanceTo(double t);
    void show(VideoFrame&& f);
    double now() const;

    std::unique_ptr<VideoDecoder> decoder_;
    std::optional<VideoFrame> shown_;
    std::optional<VideoFrame> pending_;
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    bool endOfStream_ = false;
    bool playing_ = false;
    double startedAt_ = 0.0;   // game time at which the video's time 0 was
    double pausedTime_ = 0.0;  // video time kept while paused or stopped
    double length_ = 0.0;
    long long framesShown_ = 0;
};

}  // namespace engine
