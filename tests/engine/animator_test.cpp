/*
 * Plays animation clips, read from JSON controller files, on a real engine and checks the poses,
 * pictures, events and log lines that come out. The fixture writes content into a temporary
 * directory and builds the engine on first use, so a test can still add files before that. A test
 * then fires a trigger, advances whole frames with steps() and compares the object with values
 * worked out by hand. Clip times are in seconds and the expected values assume 60 frames a second.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"

namespace fs = std::filesystem;
using engine::Animator;
using engine::Color;
using engine::Engine;
using engine::LogCapture;
using engine::Vec3;

namespace {

// Key positions are offsets from where the object stands when the clip starts: [0, 2] on a figure
// at (3, 1) gives (3, 3). The hop's last key names only a position, so rotation, scale and colour
// keep the values of the key before. "close" has a single key at time 0 and so no length, which
// the blink test depends on. The unknown-trigger test needs "isNear" to stay out of the trigger
// table.
constexpr const char* kFigure = R"json({
  "triggers": {"onTouch": "hop", "isStart": "close", "isBack": "open", "isClick": "shout"},
  "clips": {
    "hop": {"keys": [
      {"time": 0, "position": [0, 0], "rotation": 0, "scale": [1, 1], "color": "#FFFFFF"},
      {"time": 0.5, "position": [0, 2], "rotation": 90, "scale": [2, 2], "color": "#FF0000"},
      {"time": 1.0, "position": [1, 0]}
    ]},
    "close": {"keys": [{"time": 0, "sprite": "eyesClosed"}]},
    "open": {"keys": [{"time": 0, "sprite": "eyesOpen"}, {"time": 0.2, "sprite": "eyesWide"}]},
    "bob": {"loop": true, "ease": "smooth",
            "keys": [{"time": 0, "position": [0, 0]}, {"time": 0.5, "position": [0, 1]},
                     {"time": 1.0, "position": [0, 0]}],
            "events": [{"time": 0.5, "name": "top"}]},
    "shout": {"keys": [{"time": 0}, {"time": 0.6}],
              "events": [{"time": 0, "name": "begin"}, {"time": 0.3, "name": "playAudio"}]}
  }
})json";

// Collects the animation events its object's animator hands out.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
  public:
    void onAnimationEvent(std::string_view name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

class AnimatorClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tk-anim-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        write("build.json", R"({"scenes": []})");
        // The PNG files named here are never written: the tests look only at which sprite is
        // assigned, by name.
        write("assets.json", R"({"sprites": {
            "eyesOpen": {"file": "a.png", "size": [10, 10]},
            "eyesClosed": {"file": "b.png", "size": [10, 10]},
            "eyesWide": {"file": "c.png", "size": [10, 10]}}})");
        write("animations/figure.json", kFigure);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }

    // Builds the engine at the first call and returns the same one afterwards. After
    // engine_.reset() the next call builds a new one, and Animator references taken from the old
    // engine are no longer valid.
    Engine& engine() {
        if (!engine_) {
            engine::EngineConfig c;
            c.contentDir = dir_;
            c.dataDir = dir_ / "data";
            engine_ = std::make_unique<Engine>(c);
        }
        return *engine_;
    }

    // A figure at (3, 1) with a sprite renderer and the "figure" controller.
    Animator& figure(const std::string& controller = "figure") {
        auto& o = engine().createObject("figure");
        o.transform().setLocalPosition({3.f, 1.f, 0.f});
        o.addComponent<engine::SpriteRenderer>();
        auto& a = o.addComponent<Animator>();
        a.controller = controller;
        engine().step();
        return a;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine().step();
    }

    static engine::Transform& tf(Animator& a) { return a.transform(); }
    static Color color(Animator& a) {
        return a.gameObject().getComponent<engine::SpriteRenderer>()->color;
    }
    static std::string sprite(Animator& a) {
        const auto* s = a.gameObject().getComponent<engine::SpriteRenderer>()->sprite;
        return s != nullptr ? s->name : "";
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
};

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(AnimatorClipTest, ATriggerPlaysItsClipAndKeyframesInterpolate) {
    Animator& a = figure();
    a.setTrigger("onTouch");
    ASSERT_NE(a.playingClip(), nullptr);
    EXPECT_EQ(a.currentState(), "hop");
    // Frame 15 is 0.25 s, halfway to the key at 0.5 s: y is 1 + 1 = 2, the angle 45, the scale 1.5
    // and green 0.5. Frame 45 is 0.75 s, halfway from offset (0, 2) to (1, 0), which gives (3.5,
    // 2), while angle, scale and colour hold.
    const struct {
        int frames;  // since the trigger, at 60 a second
        Vec3 position;
        float angle;
        float scale;
        float green;  // white -> red
    } cases[] = {
        {0, {3, 1, 0}, 0, 1, 1},      {15, {3, 2, 0}, 45, 1.5f, 0.5f}, {30, {3, 3, 0}, 90, 2, 0},
        {45, {3.5f, 2, 0}, 90, 2, 0}, {60, {4, 1, 0}, 90, 2, 0},
    };
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        // The table counts frames from the trigger, so only the difference is stepped; its rows
        // must stay in rising order.
        steps(c.frames - done);
        done = c.frames;
        expectNear(tf(a).localPosition(), c.position);
        EXPECT_NEAR(tf(a).angleZ(), c.angle, 1e-2f);
        expectNear(tf(a).localScale(), {c.scale, c.scale, 1});
        EXPECT_NEAR(color(a).g, c.green, 1e-4f);
        EXPECT_NEAR(color(a).r, 1.f, 1e-4f);
    }
    EXPECT_EQ(a.lastTriggers(), std::vector<std::string>{"onTouch"});
}

TEST_F(AnimatorClipTest, AClipEndsAtItsLastKeyframeAndLetsGo) {
    Animator& a = figure();
    a.setTrigger("onTouch");
    // 90 frames are 1.5 s, past the last key at 1.0 s. The end pose stays on the object: (3, 1)
    // plus offset (1, 0) is (4, 1).
    steps(90);
    EXPECT_EQ(a.playingClip(), nullptr);
    expectNear(tf(a).localPosition(), {4, 1, 0});
    // Once ended, the animator no longer holds the object.
    tf(a).setLocalPosition({7, 7, 0});
    steps(10);
    expectNear(tf(a).localPosition(), {7, 7, 0});
}

TEST_F(AnimatorClipTest, RetriggeringRestartsFromTheSamePoseWithoutDrifting) {
    Animator& a = figure();
    a.setTrigger("onTouch");
    steps(15);
    a.setTrigger("onTouch");
    // The restart shows the first key at once, with no frame in between. Had the second hop taken
    // the pose of frame 15, (3, 2), as its base, it would end at (4, 2) and not at the (4, 1)
    // checked below.
    expectNear(tf(a).localPosition(), {3, 1, 0});
    steps(70);
    expectNear(tf(a).localPosition(), {4, 1, 0});
    EXPECT_EQ(a.triggerCount("onTouch"), 2);
}

TEST_F(AnimatorClipTest, ASwitchOfNoLengthLeavesAPlayingMotionRunningSoNothingDrifts) {
    // A blink (a picture switch) during a hop changes the picture at once and the hop goes on to
    // its end, however often it comes; the next hop starts from the same rest pose.
    Animator& a = figure();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        a.setTrigger("onTouch");
        steps(15);
        a.setTrigger("isStart");
        EXPECT_EQ(sprite(a), "eyesClosed");
        ASSERT_NE(a.playingClip(), nullptr);
        expectNear(tf(a).localPosition(), {3, 2, 0});  // still halfway up the hop
        // 15 + 50 frames is 65, past the hop's 60, so it has ended although another clip was
        // triggered on the way.
        steps(50);
        expectNear(tf(a).localPosition(), {4, 1, 0});  // the hop's end
        // The finished hop leaves its end pose behind and the next one would start from there, so
        // position, rotation and scale are put back by hand. This has to wait for the hop to end,
        // as a clip still playing would overwrite them.
        tf(a).setLocalPosition({3, 1, 0});
        tf(a).setLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        tf(a).setLocalScale({1, 1, 1});
    }
}

TEST_F(AnimatorClipTest, AReactionOverTheIdleLoopTakesUpAgain) {
    auto& o = engine().createObject("bird");
    auto& a = o.addComponent<Animator>();
    a.controller = "figure";
    a.defaultState = "bob";
    engine().step();
    a.setTrigger("onTouch");
    EXPECT_EQ(a.currentState(), "hop");
    steps(70);  // the hop is over
    EXPECT_EQ(a.currentState(), "bob");
    ASSERT_NE(a.playingClip(), nullptr);
}

TEST_F(AnimatorClipTest, UnknownTriggersAreRecordedAndNothingMoves) {
    const char* controllers[] = {"figure", ""};  // with clips, and with no controller at all
    for (const char* controller : controllers) {
        SCOPED_TRACE(controller);
        Animator& a = figure(controller);
        // Made after figure(), so it watches only the trigger and the frames that follow.
        LogCapture log;
        a.setTrigger("isNear");
        steps(30);
        EXPECT_EQ(a.playingClip(), nullptr);
        expectNear(tf(a).localPosition(), {3, 1, 0});
        EXPECT_EQ(tf(a).angleZ(), 0.f);
        EXPECT_TRUE(a.isTriggerSet("isNear"));
        EXPECT_EQ(a.lastTriggers(), std::vector<std::string>{"isNear"});
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(AnimatorClipTest, SpriteKeyframesSwitchPicturesInSteps) {
    Animator& a = figure();
    a.setTrigger("isStart");
    EXPECT_EQ(sprite(a), "eyesClosed");
    steps(5);
    a.setTrigger("isBack");
    EXPECT_EQ(sprite(a), "eyesOpen");
    // 11 frames fall short of the key at 0.2 s, and 13 frames (0.217 s) are past it. Pictures do
    // not blend, so the old one stays until then.
    steps(11);  // 0.183 s
    EXPECT_EQ(sprite(a), "eyesOpen");
    steps(2);
    EXPECT_EQ(sprite(a), "eyesWide");
}

TEST_F(AnimatorClipTest, TheDefaultStateLoopsFromTheStartWithItsEvents) {
    auto& o = engine().createObject("balloon");
    auto& log = o.addComponent<EventLog>();
    auto& a = o.addComponent<Animator>();
    a.controller = "figure";
    a.defaultState = "bob";
    engine().step();
    ASSERT_NE(a.playingClip(), nullptr);
    steps(15);  // a quarter round, eased: halfway up
    expectNear(tf(a).localPosition(), {0, 0.5f, 0});
    steps(60);  // one round later, same place
    expectNear(tf(a).localPosition(), {0, 0.5f, 0});
    // That makes 135 frames, or 2.25 s: "top" came at 0.5 s and 1.5 s, and the third, at 2.5 s, is
    // still ahead. An event lost or repeated as the loop wraps would change the count.
    steps(60);
    EXPECT_EQ(log.events, (std::vector<std::string>{"top", "top"}));
    EXPECT_NE(a.playingClip(), nullptr);
}

TEST_F(AnimatorClipTest, EventsReachTheObjectsReceiversOnceAtTheirTime) {
    Animator& a = figure();
    auto& log = a.gameObject().addComponent<EventLog>();
    a.setTrigger("isClick");
    // An event at time 0 is handed out by setTrigger() itself. The next lies at 0.3 s, after frame
    // 17 and before frame 19 (0.317 s).
    EXPECT_EQ(log.events, std::vector<std::string>{"begin"});
    steps(17);  // 0.283 s
    EXPECT_EQ(log.events.size(), 1u);
    steps(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "playAudio"}));
    steps(60);
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(AnimatorClipTest, ABadControllerFileGivesOneErrorAndTheAnimatorOnlyRecords) {
    // Each row pairs a controller file with a piece of the one message it must log. The piece is
    // searched for as a substring, so rewording a loader message means changing its row.
    const struct {
        const char* text;  // null: no file
        const char* logged;
    } cases[] = {
        {nullptr, "no animator controller named \"broken\""},
        {"{not json", "not valid JSON"},
        {R"({"clips": {}, "triggers": {"onTouch": "gone"}})", "trigger \"onTouch\": no clip"},
        {R"({"clips": {"a": {"keys": [{"time": 1}, {"time": 0.5}]}}})", "times must rise"},
        {R"({"clips": {"a": {"keys": [{"time": 0, "wobble": 1}]}}})", "unknown key \"wobble\""},
        {R"({"clips": {"a": {"keys": [{"time": 0, "color": "red"}]}}})", "\"color\""},
        {R"({"clips": {"a": {"keys": []}}})", "at least one keyframe"},
        {R"({"clips": {"a": {"keys": [{"time": 0}], "events": [{"time": 0, "name": "x", "call": "Ping"}]}}})",
         "or {\"time\": seconds, \"call\": \"<operation>\"}"},
        {R"({"clips": {"a": {"keys": [{"time": 0}], "events": [{"time": 0, "name": "x", "arg": 1}]}}})",
         "\"component\" and \"arg\" belong to calls"},
        {R"({"clips": {"a": {"keys": [{"time": 0}], "events": [{"time": 0, "call": "Point", "arg": {"object": "p"}}]}}})",
         "\"arg\": expected text, a number or a bool, got object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        fs::remove(dir_ / "animations" / "broken.json");
        if (c.text != nullptr) write("animations/broken.json", c.text);
        // Drops the previous row's engine, so figure() builds one that reads the controller
        // afresh. The log capture is made first because the error may come while figure() runs.
        engine_.reset();
        LogCapture log;
        Animator& a = figure("broken");
        // Two triggers on the broken controller must still leave one log line, yet both are
        // counted.
        a.setTrigger("onTouch");
        a.setTrigger("onTouch");
        EXPECT_EQ(log.lines().size(), 1u);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(a.triggerCount("onTouch"), 2);
        expectNear(tf(a).localPosition(), {3, 1, 0});
    }
}

}  // namespace
