#include "engine/video/video_player.h"

#include <algorithm>
#include <utility>

#include "engine/asset_files.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/video_backend.h"
#include "engine/video/decode_ahead.h"
#include "engine/video/video_decoder.h"

namespace engine {
namespace {

std::string sourceOf(const Engine& engine, const std::string& url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) return url.substr(kFileScheme.size());
    if (url.find("://") != std::string::npos) return url;  // a stream the decoder opens itself
    return resolveContentFile(engine, url).string();
}

}  // namespace

VideoPlayer::VideoPlayer() {
    ++liveCount_;
}

VideoPlayer::~VideoPlayer() {
    --liveCount_;
}

void VideoPlayer::reflect(content::Fields<VideoPlayer>& f) {
    f.field("url", &VideoPlayer::url);
    f.field("playOnAwake", &VideoPlayer::playOnAwake);
    f.field("isLooping", &VideoPlayer::isLooping);
}

void VideoPlayer::start() {
    // Without a source there is nothing to start; a script sets one and calls play().
    if (playOnAwake && !playing_ && !url.empty()) play();
}

void VideoPlayer::onDisable() {
    // A play that is still waiting counts too, otherwise update() could start it later.
    if (playing_ || waiting_ == Waiting::Play) pause();
}

double VideoPlayer::now() const {
    return engine().time().time;
}

double VideoPlayer::time() const {
    return playing_ ? now() - startedAt_ : pausedTime_;
}

void VideoPlayer::fail(const std::string& why) {
    Log::warning("Video could not be played: " + why);
    decoder_.reset();
    pending_.reset();
    playing_ = false;
    pausedTime_ = 0.0;
    // Called last, on a closed player, so a listener may call play() again from here.
    if (onFinished) onFinished(*this);
}

bool VideoPlayer::open() {
    std::unique_ptr<VideoDecoder> decoder = engine().platform().video->makeDecoder();
    if (!decoder) {
        fail(url + " (no video decoder in this build)");
        return false;
    }
    // Decoded (and scaled) ahead on a thread of the player's own, whatever the decoder.
    decoder_ = std::make_unique<DecodeAhead>(std::move(decoder));
    decoder_->setOutputSize(drawnWidth_, drawnHeight_);
    const std::string source = sourceOf(engine(), url);
    std::string error;
    if (url.empty() || !decoder_->open(source, error)) {
        fail((url.empty() ? std::string("(no url)") : source) +
             (error.empty() ? "" : ": " + error));
        return false;
    }
    endOfStream_ = false;
    shown_.reset();
    pending_.reset();
    framesShown_ = 0;
    length_ = decoder_->duration();
    VideoFrame first;
    if (!decoder_->next(first, error)) {
        fail(source + ": " + (error.empty() ? "no frames" : error));
        return false;
    }
    pending_ = std::move(first);
    return true;
}

bool VideoPlayer::backendReady() {
    return engine().platform().video->ready();
}

void VideoPlayer::prepare() {
    if (decoder_ != nullptr) return;
    if (!backendReady()) {
        waiting_ = Waiting::Prepare;
        return;
    }
    open();
}

void VideoPlayer::play() {
    if (playing_) return;
    if (decoder_ == nullptr && !backendReady()) {
        waiting_ = Waiting::Play;
        return;
    }
    waiting_ = Waiting::None;
    if (decoder_ == nullptr && !open()) return;
    playing_ = true;
    // Resuming at game time 20 with 2.5 s already played gives 17.5, so time() continues at 2.5.
    startedAt_ = now() - pausedTime_;
    // The first frame shows in the frame playback starts.
    if (advanceTo(time())) finish();
}

void VideoPlayer::pause() {
    // The source is still opened once the back-end is ready, but the clock stays stopped.
    if (waiting_ == Waiting::Play) waiting_ = Waiting::Prepare;
    if (!playing_) return;
    // Must be read before playing_ is cleared, since time() then returns the old pausedTime_.
    pausedTime_ = time();
    playing_ = false;
}

void VideoPlayer::stop() {
    waiting_ = Waiting::None;
    playing_ = false;
    pausedTime_ = 0.0;
    decoder_.reset();
    pending_.reset();
    shown_.reset();
}

void VideoPlayer::drawnAt(int width, int height) {
    if (width == drawnWidth_ && height == drawnHeight_) return;
    drawnWidth_ = width;
    drawnHeight_ = height;
    if (decoder_ != nullptr) decoder_->setOutputSize(width, height);
}

void VideoPlayer::show(VideoFrame&& f) {
    f.index = framesShown_++;
    shown_ = std::move(f);
    if (onFrame) onFrame(*shown_);
}

bool VideoPlayer::advanceTo(double t) {
    std::optional<VideoFrame> latest;
    while (pending_ && pending_->time <= t) {
        // The picture on screen (or one skipped) is replaced below: its buffer goes to the
        // decoder for the next frame, so steady playback makes no new buffers.
        VideoFrame next;
        if (latest) {
            next = std::move(*latest);
        } else if (shown_) {
            next = std::move(*shown_);
        }
        latest = std::move(pending_);
        pending_.reset();
        std::string error;
        if (decoder_->next(next, error)) {
            pending_ = std::move(next);
        } else {
            if (!error.empty()) Log::warning("Video stream ended early: " + url + ": " + error);
            endOfStream_ = true;
        }
    }
    // Only the newest due frame is handed out: a long frame step skips pictures, not time.
    if (latest) {
        length_ = std::max(length_, latest->time + decoder_->frameDuration());
        show(std::move(*latest));
    }
    return endOfStream_ && !pending_ && t >= length_;
}

void VideoPlayer::update() {
    if (waiting_ != Waiting::None && backendReady()) {
        const Waiting was = waiting_;
        // Cleared before the call because prepare() does not clear it; a failing source would
        // otherwise be tried again in each frame.
        waiting_ = Waiting::None;
        was == Waiting::Play ? play() : prepare();
    }
    if (!playing_ || decoder_ == nullptr) return;
    if (advanceTo(time())) finish();
}

void VideoPlayer::finish() {
    // Needs playing_ still set. At time 10.02 of a 10 s video the next round begins at 0.02.
    const double overshoot = time() - length_;
    if (isLooping) {
        // Start over from the file; the time past the end carries into the next round.
        decoder_.reset();
        playing_ = false;
        pausedTime_ = 0.0;
        if (onFinished) onFinished(*this);
        if (!isLooping || playing_) return;  // the listener changed its mind or restarted it
        if (!open()) return;
        playing_ = true;
        startedAt_ = now() - std::max(0.0, overshoot);
        // The result is not used, so a video shorter than the overshoot ends its next round in a
        // later update() instead of recursing.
        advanceTo(time());
        return;
    }
    playing_ = false;
    pausedTime_ = 0.0;
    decoder_.reset();
    pending_.reset();
    if (onFinished) onFinished(*this);
}

}  // namespace engine
