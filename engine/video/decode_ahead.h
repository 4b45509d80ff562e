#pragma once
// A decoder that runs another one on a thread of its own, a few frames ahead of the player, so
// that decoding and scaling a frame does not take from the frame it shows in. next() still hands
// out exactly the frames of the wrapped decoder in their order, waiting for one that is not done
// yet, so a run repeats the same way every time. The frames' pixel buffers go round: next()
// swaps the caller's frame into the ring, and the worker decodes into it later, so steady
// playback makes no new buffers.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/video_decoder.h"

namespace engine {

class DecodeAhead final : public VideoDecoder {
  public:
    static constexpr int kDefaultDepth = 2;

    // `depth`: how many decoded frames may wait for the player (at least 1).
    explicit DecodeAhead(std::unique_ptr<VideoDecoder> decoder, int depth = kDefaultDepth);
    ~DecodeAhead() override;
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Opens the wrapped decoder on the caller's thread, then starts the worker.
    bool open(const std::string& source, std::string& error) override;
    bool next(VideoFrame& frame, std::string& error) override;
    double duration() const override { return duration_; }
    double frameDuration() const override { return frameDuration_; }
    // Asked before open(): from the first frame. Asked later, after n frames were handed out:
    // from frame n + depth, the first one the worker cannot have started, so which frames come
    // scaled does not depend on how fast the worker runs.
    void setOutputSize(int width, int height) override;

  private:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    void work();

    std::unique_ptr<VideoDecoder> decoder_;
    const int depth_;
    double duration_ = 0.0;
    double frameDuration_ = 0.0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<VideoFrame> ring_;  // depth_ slots; `count_` decoded ones from `head_` on
    int head_ = 0;
    int count_ = 0;
    long long handedOut_ = 0;
    long long decoded_ = 0;     // frames the worker has started
    Size wanted_;               // the size asked for last
    long long wantedFrom_ = 0;  // the first frame it applies to
    bool ended_ = false;        // the worker has stopped: end of stream or a broken packet
    std::string endError_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
