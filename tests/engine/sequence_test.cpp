// Timed sequences: waits, nesting, and ending with their host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::Sequence;

// Sets only the data folder, since these tests build their objects in code and load no scene.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.dataDir = ::testing::TempDir() + "/sequences";
    return c;
}

// The vector is held by reference across the wait, so it must outlive the sequence. The mark is
// taken by value and lives in the coroutine frame, which lets callers pass a temporary.
Sequence waitThenMark(std::vector<std::string>& log, float seconds, std::string mark) {
    log.push_back(mark + ".begin");
    co_await engine::WaitSeconds{seconds};
    log.push_back(mark + ".end");
}

TEST(SequenceTest, FirstStepRunsAtOnce) {
    Engine e(config());
    std::vector<std::string> log;
    auto& host = e.createObject("host");
    // start() runs the body up to its first wait before it returns, so "a.begin" is there without
    // a step.
    e.sequences().start(host.ref(), waitThenMark(log, 1.f, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin"}));
}

TEST(SequenceTest, WaitSecondsUsesGameTime) {
    Engine e(config());
    std::vector<std::string> log;
    auto& host = e.createObject("host");
    e.step();  // t = 0
    const auto ref = e.sequences().start(host.ref(), waitThenMark(log, 0.5f, "a"));
    int frames = 0;
    // The limit of 100 turns a wait that doesn't end into a failed check instead of a hang.
    while (!ref.done() && frames < 100) {
        e.step();
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // 0.5 s at 60 frames per second
    EXPECT_EQ(log.back(), "a.end");
}

TEST(SequenceTest, NextFrameAndEndOfFrame) {
    Engine e(config());
    std::vector<std::string> log;
    struct Marker : engine::Component {
        // Must be set before the first step, because lateUpdate() follows it without a null check.
        std::vector<std::string>* log = nullptr;
        void lateUpdate() override { log->push_back("late"); }
    };
    auto& host = e.createObject("host");
    host.addComponent<Marker>().log = &log;
    // The lambda captures nothing and takes the log as a parameter. Parameters are kept in the
    // coroutine frame, while captures would stay in the lambda object.
    auto body = [](std::vector<std::string>& l) -> Sequence {
        co_await engine::NextFrame{};
        l.push_back("next");
        co_await engine::EndOfFrame{};
        l.push_back("eof");
    };
    e.sequences().start(host.ref(), body(log));
    e.step();
    // Frame waiters resume after update and before late update; end-of-frame after it.
    EXPECT_EQ(log, (std::vector<std::string>{"next", "late", "eof"}));
}

TEST(SequenceTest, NestedSequenceRunsInPlaceAndParentContinuesSameFrame) {
    Engine e(config());
    std::vector<std::string> log;
    auto& host = e.createObject("host");
    auto parent = [](std::vector<std::string>& l) -> Sequence {
        l.push_back("parent.begin");
        // Awaiting a sequence starts it at once, hence "child.begin" before any step. The parent
        // resumes when the child ends.
        co_await waitThenMark(l, 0.1f, "child");
        l.push_back("parent.end");
    };
    const auto ref = e.sequences().start(host.ref(), parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin"}));
    for (int k = 0; k < 10 && !ref.done(); ++k) e.step();
    EXPECT_TRUE(ref.done());
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent.begin", "child.begin", "child.end", "parent.end"}));
}

TEST(SequenceTest, EndsWithItsHost) {
    Engine e(config());
    auto alive = std::make_shared<int>(0);
    auto& host = e.createObject("host");
    // Taking the pointer by value makes the coroutine frame a second owner, so use_count() tells
    // whether the frame still exists.
    auto body = [](std::shared_ptr<int> keep) -> Sequence {
        for (;;) {
            ++*keep;
            co_await engine::NextFrame{};
        }
    };
    const auto ref = e.sequences().start(host.ref(), body(alive));
    e.step();
    // One pass ran inside start() and one in the step.
    EXPECT_EQ(*alive, 2);
    EXPECT_EQ(alive.use_count(), 2);
    e.destroy(host);
    // destroy() leaves the sequence one more pass in this step, which raises the count to 3. The
    // host is gone by its end, so the step after it adds nothing.
    e.step();
    EXPECT_TRUE(ref.done());
    EXPECT_EQ(alive.use_count(), 1);  // the coroutine frame was freed
    e.step();
    EXPECT_EQ(*alive, 3);
}

TEST(SequenceTest, HostDestroyedFromInsideItsOwnSequence) {
    Engine e(config());
    auto& host = e.createObject("host");
    auto body = [](Engine& eng, engine::ObjectRef self) -> Sequence {
        co_await engine::NextFrame{};
        // Destroys the host while this body is running. The body goes on to its next wait, and
        // must not be resumed from there.
        eng.destroyImmediate(*self.get());
        co_await engine::NextFrame{};
        ADD_FAILURE() << "the sequence outlived its host";
    };
    const auto ref = e.sequences().start(host.ref(), body(e, host.ref()));
    e.step();
    e.step();
    EXPECT_TRUE(ref.done());
}

TEST(SequenceTest, WaitUntilCondition) {
    Engine e(config());
    bool ready = false;
    bool finished = false;
    auto& host = e.createObject("host");
    auto body = [](bool& r, bool& f) -> Sequence {
        // The condition reads the test's own flag by reference, so setting it between steps lets
        // the next step finish the sequence.
        co_await engine::WaitUntil{[&r] { return r; }};
        f = true;
    };
    e.sequences().start(host.ref(), body(ready, finished));
    e.step();
    EXPECT_FALSE(finished);
    ready = true;
    e.step();
    EXPECT_TRUE(finished);
}

}  // namespace
