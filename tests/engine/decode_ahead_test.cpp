// Decoding ahead on the player's worker thread: the same frames in the same order as the wrapped
// decoder, buffers that go round, stopping at any moment, and sizes that change from a frame
// the worker's speed does not decide.
#include "engine/video/decode_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::DecodeAhead;
using engine::VideoFrame;

// Small on purpose: a frame at this size is 8 * 4 * 4 = 128 bytes. It has to differ from the 32 x
// 16 requested in the size test, or a scaled frame could not be told from an unscaled one.
constexpr int kNaturalWidth = 8;
constexpr int kNaturalHeight = 4;

// What the worker saw, shared with the test (which reads it only after the worker has stopped
// or through atomics).
struct Record {
    // Goes up before the decoding delay and `finished` after it, so the two differ just while a
    // call is inside that delay. Calls that end in failure or at the end of the stream count in
    // both.
    std::atomic<int> started{0};   // next() calls begun
    std::atomic<int> finished{0};  // next() calls done
    // Set from the decoder's destructor, so a Record has to outlive the decoder that refers to it.
    // The tests declare it before the DecodeAhead for that reason.
    std::atomic<bool> destroyed{false};
};

// Frame i is filled with the byte i and lasts a tenth of a second; it comes at the size last
// asked for. Fails with "broken packet" at frame `failAt`, if set.
class NumberedDecoder : public engine::VideoDecoder {
  public:
    NumberedDecoder(int frames, std::chrono::microseconds perFrame, Record& record, int failAt = -1)
        : frames_(frames), perFrame_(perFrame), failAt_(failAt), record_(record) {}
    ~NumberedDecoder() override { record_.destroyed = true; }

    bool open(const std::string& source, std::string& error) override {
        if (source == "missing") {
            error = "no such file";
            return false;
        }
        return true;
    }
    bool next(VideoFrame& f, std::string& error) override {
        ++record_.started;
        std::this_thread::sleep_for(perFrame_);
        // The number advances on failing calls too. Once past the last frame, i stays at or above
        // frames_ and every later call returns false again.
        const int i = made_++;
        ++record_.finished;
        // Checked ahead of the end of the stream. The default of -1 never matches, since made_
        // starts at 0.
        if (i == failAt_) {
            error = "broken packet";
            return false;
        }
        // The end returns false without touching `error`. That is the one thing that tells it from
        // the failure above.
        if (i >= frames_) return false;
        // Zero or less in either dimension means the natural size for that dimension.
        f.width = width_ > 0 ? width_ : kNaturalWidth;
        f.height = height_ > 0 ? height_ : kNaturalHeight;
        f.sourceWidth = kNaturalWidth;
        f.sourceHeight = kNaturalHeight;
        f.opaque = true;
        // When the frame passed in already has the capacity, assign() refills its storage in
        // place. The count of distinct buffers in the first test rests on this.
        f.rgba.assign(static_cast<std::size_t>(f.width * f.height * 4),
                      static_cast<std::uint8_t>(i));
        f.time = 0.1 * i;
        return true;
    }
    double duration() const override { return 0.1 * frames_; }
    double frameDuration() const override { return 0.1; }
    // Stores plain ints that next() reads, with no lock here, so a caller using two threads has to
    // keep the two calls from overlapping.
    void setOutputSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }

  private:
    int frames_;
    std::chrono::microseconds perFrame_;
    int failAt_;
    Record& record_;
    int made_ = 0;
    int width_ = 0;
    int height_ = 0;
};

using std::chrono::microseconds;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed open is
// reported, and the caller still gets the object.
std::unique_ptr<DecodeAhead> opened(int frames, microseconds perFrame, Record& record,
                                    int depth = DecodeAhead::kDefaultDepth, int failAt = -1) {
    auto ahead = std::make_unique<DecodeAhead>(
        std::make_unique<NumberedDecoder>(frames, perFrame, record, failAt), depth);
    std::string error;
    EXPECT_TRUE(ahead->open("clip", error)) << error;
    return ahead;
}

TEST(DecodeAheadTest, HandsOutEveryFrameInOrderWhateverTheWorkersPace) {
    constexpr int kFrames = 24;
    // The pairs put either side in front: with 0 and 200 us the worker is ahead and the ring
    // fills, with 300 and 0 the reader catches up and waits. Depth 1 is the smallest ring tried.
    const struct {
        int depth;
        microseconds perFrame;  // slower than the reader: next() waits for each frame
        microseconds readerPause;
    } cases[] = {
        {1, microseconds(0), microseconds(0)},     {2, microseconds(0), microseconds(200)},
        {3, microseconds(0), microseconds(0)},     {2, microseconds(300), microseconds(0)},
        {3, microseconds(100), microseconds(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "depth " << c.depth << ", " << c.perFrame.count() << " us a frame");
        Record record;
        auto ahead = opened(kFrames, c.perFrame, record, c.depth);
        EXPECT_DOUBLE_EQ(ahead->duration(), 0.1 * kFrames);
        EXPECT_DOUBLE_EQ(ahead->frameDuration(), 0.1);
        // One frame object serves the whole loop, so its buffer can go back into circulation at
        // the next call. At depth 2, the 24 frames may show at most 3 addresses.
        VideoFrame f;
        std::set<const std::uint8_t*> buffers;
        std::string error;
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(ahead->next(f, error)) << "frame " << i << ": " << error;
            EXPECT_NEAR(f.time, 0.1 * i, 1e-9);
            ASSERT_EQ(f.rgba.size(), static_cast<std::size_t>(kNaturalWidth * kNaturalHeight * 4));
            EXPECT_EQ(f.rgba.front(), i);
            EXPECT_EQ(f.rgba.back(), i);
            buffers.insert(f.rgba.data());
            std::this_thread::sleep_for(c.readerPause);
        }
        EXPECT_FALSE(ahead->next(f, error)) << "the end of the stream";
        // An empty error is what marks a normal end rather than a decoding failure.
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_FALSE(ahead->next(f, error)) << "and it stays there";
        // The caller's frame and the ring's slots take turns: no buffer beyond those.
        EXPECT_LE(buffers.size(), static_cast<std::size_t>(c.depth + 1));
    }
}

TEST(DecodeAheadTest, FailuresReachTheCallerInTheirPlace) {
    {
        SCOPED_TRACE("a source that does not open");
        Record record;
        DecodeAhead ahead(std::make_unique<NumberedDecoder>(5, microseconds(0), record));
        std::string error;
        EXPECT_FALSE(ahead.open("missing", error));
        EXPECT_EQ(error, "no such file");
        VideoFrame f;
        EXPECT_FALSE(ahead.next(f, error)) << "nothing to hand out, and no wait";
        // Zero calls begun shows that a failed open() never set the worker decoding.
        EXPECT_EQ(record.started, 0);
    }
    {
        SCOPED_TRACE("a broken packet after three frames");
        Record record;
        // With two slots the worker can run into the failure at frame 3 while earlier frames still
        // wait unread. Frames 0, 1 and 2 must come out first, and the error only on the fourth
        // call.
        auto ahead = opened(10, microseconds(0), record, 2, /*failAt=*/3);
        VideoFrame f;
        std::string error;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ahead->next(f, error)) << i;
            EXPECT_EQ(f.rgba.front(), i);
        }
        EXPECT_FALSE(ahead->next(f, error));
        EXPECT_EQ(error, "broken packet");
    }
}

TEST(DecodeAheadTest, DestroyingItAtAnyMomentWaitsForTheWorkerAndEndsIt) {
    enum class When { NeverOpened, RingFull, MidFrame, AfterSomeFrames, AtTheEnd };
    for (When when : {When::NeverOpened, When::RingFull, When::MidFrame, When::AfterSomeFrames,
                      When::AtTheEnd}) {
        SCOPED_TRACE(static_cast<int>(when));
        Record record;
        // 20 ms a frame leaves a wide window in which the destructor meets a decoder still inside
        // next().
        const microseconds perFrame(when == When::MidFrame ? 20000 : 0);
        auto ahead = std::make_unique<DecodeAhead>(
            std::make_unique<NumberedDecoder>(4, perFrame, record), 2);
        std::string error;
        VideoFrame f;
        if (when != When::NeverOpened) {
            ASSERT_TRUE(ahead->open("clip", error));
        }
        switch (when) {
            // Nothing has been taken, so two finished calls are all that a depth of 2 allows,
            // though the clip has two more frames to offer.
            case When::RingFull:
                while (record.finished < 2) std::this_thread::yield();
                break;
            case When::MidFrame:
                while (record.started < 1) std::this_thread::yield();
                break;
            case When::AfterSomeFrames:
                ASSERT_TRUE(ahead->next(f, error));
                ASSERT_TRUE(ahead->next(f, error));
                break;
            case When::AtTheEnd:
                while (ahead->next(f, error)) {
                }
                break;
            case When::NeverOpened:
                break;
        }
        // Every check on the record comes after this, when the worker must have stopped and the
        // counters can no longer move.
        ahead.reset();
        EXPECT_TRUE(record.destroyed) << "the wrapped decoder goes with it";
        // A destructor that returned during the decoding delay would leave `started` one above
        // `finished`. When never opened, both are 0.
        EXPECT_EQ(record.started, record.finished) << "no frame was left half done";
        if (when == When::RingFull) {
            EXPECT_EQ(record.started, 2) << "no more than the ring holds";
        }
    }
}

TEST(DecodeAheadTest, ASizeAskedForTakesEffectFromAFrameTheWorkersPaceDoesNotDecide) {
    constexpr int kDepth = 2;
    const struct {
        const char* name;
        // The value -1 also never equals a frame index in the loop below, so that case makes its
        // request just once.
        int askedAfter;  // frames handed out before the size is asked for; -1: before open()
        // The frame count at the request plus the ring's depth, since that many frames may already
        // be decoded at the old size. Asked after 1 frame at depth 2, frames 0 to 2 stay 8 x 4 and
        // frame 3 is the first at 32 x 16.
        int firstScaled;
    } cases[] = {
        {"before opening", -1, 0},
        {"after the first frame", 1, 1 + kDepth},
        {"after five frames", 5, 5 + kDepth},
    };
    for (const auto& c : cases) {
        // The same firstScaled must hold for both paces: a worker that has filled its ring by the
        // time of the request, and one that may still be behind.
        for (const microseconds perFrame : {microseconds(0), microseconds(500)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << perFrame.count() << " us");
            Record record;
            DecodeAhead ahead(std::make_unique<NumberedDecoder>(12, perFrame, record), kDepth);
            std::string error;
            if (c.askedAfter < 0) ahead.setOutputSize(32, 16);
            ASSERT_TRUE(ahead.open("clip", error));
            // A worker with time to spare has filled its ring before the size is asked for.
            if (perFrame.count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            VideoFrame f;
            for (int i = 0; i < 12; ++i) {
                // Runs before next(), so exactly i frames have been handed out at this point.
                if (i == c.askedAfter) ahead.setOutputSize(32, 16);
                ASSERT_TRUE(ahead.next(f, error)) << i;
                const bool scaled = i >= c.firstScaled;
                EXPECT_EQ(f.width, scaled ? 32 : kNaturalWidth) << "frame " << i;
                EXPECT_EQ(f.height, scaled ? 16 : kNaturalHeight) << "frame " << i;
                EXPECT_EQ(f.naturalWidth(), kNaturalWidth) << "the video's own size stays";
                EXPECT_EQ(f.naturalHeight(), kNaturalHeight);
                // The number in the pixels shows that the change of size neither dropped nor
                // repeated a frame.
                EXPECT_EQ(f.rgba.front(), i);
            }
        }
    }
}

}  // namespace
