/*
 * Runs a wrapped decoder on a worker thread that fills a ring of frames, which next() empties in
 * order. The mutex guards the ring, its counters and the requested size; the condition variable
 * wakes the worker when a slot frees and the caller when a frame or the end arrives. Decoding
 * happens outside the lock, so finished frames can be taken meanwhile.
 */
#include "engine/video/decode_ahead.h"

#include <algorithm>
#include <utility>

namespace engine {

DecodeAhead::DecodeAhead(std::unique_ptr<VideoDecoder> decoder, int depth)
    : decoder_(std::move(decoder)), depth_(std::max(1, depth)) {
    ring_.resize(static_cast<std::size_t>(depth_));
}

DecodeAhead::~DecodeAhead() {
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The worker finishes the frame it is on (one frame's work at most), then leaves.
    if (worker_.joinable()) worker_.join();
}

bool DecodeAhead::open(const std::string& source, std::string& error) {
    if (decoder_ == nullptr || worker_.joinable()) {
        error = decoder_ == nullptr ? "no decoder" : "already open";
        return false;
    }
    if (!decoder_->open(source, error)) return false;
    // Read once here: the wrapped decoder is the worker's from now on.
    duration_ = decoder_->duration();
    frameDuration_ = decoder_->frameDuration();
    worker_ = std::thread([this] { work(); });
    return true;
}

void DecodeAhead::setOutputSize(int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Size size{std::max(0, width), std::max(0, height)};
    if (size == wanted_) return;
    wanted_ = size;
    // With depth 2 and 5 frames handed out, the worker may already have started frames 5 and 6, so
    // the new size applies from frame 7.
    wantedFrom_ = worker_.joinable() ? handedOut_ + depth_ : 0;
}

bool DecodeAhead::next(VideoFrame& frame, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The joinable test makes a call before open() return false instead of waiting forever.
    changed_.wait(lock, [this] { return count_ > 0 || ended_ || !worker_.joinable(); });
    // Frames decoded before the end are still handed out; the end is reported once the ring is
    // empty.
    if (count_ == 0) {
        error = endError_;
        return false;
    }
    // The caller's old buffer takes the decoded frame's place, for the worker to fill later.
    std::swap(frame, ring_[static_cast<std::size_t>(head_)]);
    head_ = (head_ + 1) % depth_;
    --count_;
    ++handedOut_;
    lock.unlock();
    changed_.notify_all();
    return true;
}

void DecodeAhead::work() {
    Size applied;
    for (;;) {
        VideoFrame frame;
        std::size_t slot = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || count_ < depth_; });
            if (stopping_) return;
            // The slot after the newest frame: head 1 and count 1 at depth 2 give slot 0. A next()
            // during decoding raises head_ and lowers count_ together, so this choice stays right.
            slot = static_cast<std::size_t>((head_ + count_) % depth_);
            frame = std::move(ring_[slot]);  // its buffer, to decode into
            const long long index = decoded_++;
            if (index >= wantedFrom_ && !(wanted_ == applied)) applied = wanted_;
        }
        decoder_->setOutputSize(applied.width, applied.height);
        std::string error;
        const bool ok = decoder_->next(frame, error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ring_[slot] = std::move(frame);
            if (ok) {
                ++count_;
            } else {
                ended_ = true;
                endError_ = std::move(error);
            }
        }
        changed_.notify_all();
        if (!ok) return;
    }
}

}  // namespace engine
