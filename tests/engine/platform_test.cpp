// The platform seam: every engine works through the back-ends it was given at construction and
// its own null back-ends for the rest; engines never share or lose each other's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/fixed_device_facts.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/null_url_opener.h"
#include "engine/platform/null_web_requests.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/video_backend.h"
#include "engine/platform/web_requests.h"
#include "engine/render/render_backend.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Engine;
using engine::EngineConfig;
using engine::Platform;
using engine::WebRequest;
using engine::WebResponse;

// Counts frames asked for and drawn.
struct CountingDrawing : engine::RenderBackend {
    int asked = 0;
    int drawn = 0;
    bool wantsFrame(const engine::Time&) override {
        ++asked;
        // Accepting each frame ties the two counters together: a frame that is asked for should
        // also be ended, so drawn should catch up with asked.
        return true;
    }
    engine::Vec2 outputSize() const override { return {100.f, 100.f}; }
    void beginFrame(engine::Color) override {}
    void drawSprite(const engine::SpriteDraw&) override {}
    void drawLine(std::span<const engine::Vec2>, float, engine::Color) override {}
    void drawUiRect(const engine::UiRect&, engine::Color) override {}
    void drawUiImage(const engine::UiRect&, const engine::Sprite&, engine::Color, bool) override {}
    void drawUiText(const engine::TextDraw&) override {}
    void drawPixels(const engine::UiRect&, const std::uint8_t*, int, int, bool) override {}
    void endFrame() override { ++drawn; }
};

// Counts sounds started.
class CountingSoundBackend final : public engine::audio::AudioBackend {
  public:
    int plays = 0;
    engine::audio::Voice play(const engine::AudioClip&, bool, float) override {
        ++plays;
        // The caller gets a default Voice, and isSounding() denies every voice, so to the engine
        // no sound started here ever seems to be running. Only the count of starts is observed.
        return {};
    }
    void stop(engine::audio::Voice) override {}
    void setVolume(engine::audio::Voice, float) override {}
    bool isSounding(engine::audio::Voice) const override { return false; }
    void playMusic(const engine::AudioClip&, bool, float) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void setMuted(bool) override {}
    bool muted() const override { return false; }
};

// The null web back-end, counting the engine's polls.
class CountingWeb final : public engine::WebRequests {
  public:
    int polls = 0;
    // Forwards to the null back-end, so failure and delivery behave as they do in an engine
    // without a web back-end. The parameters are taken by value and moved on, which saves a second
    // copy of the callbacks.
    engine::WebRequestId send(WebRequest r, Completion done, ProgressHandler p) override {
        return inner_.send(std::move(r), std::move(done), std::move(p));
    }
    void cancel(engine::WebRequestId id) override { inner_.cancel(id); }
    std::size_t pending() const override { return inner_.pending(); }
    void poll() override {
        ++polls;
        // The forwarded poll is what delivers completions. Counting without it would leave each
        // request pending in inner_.
        inner_.poll();
    }

  private:
    engine::NullWebRequests inner_;
};

// Everything one engine is given, and a way to see what reached it.
struct Backends {
    // The back-ends live here by value and platform() hands out their addresses. A Backends must
    // therefore stay in place and outlive the engine built from it, which is why the tests declare
    // it before the engine.
    CountingDrawing drawing;
    CountingSoundBackend sound;
    CountingWeb web;
    engine::NullUrlOpener urls;
    // Left empty, the engine makes its own device facts. Filled in, it must be set before
    // platform() is called, because the pointer is taken at that moment.
    std::optional<engine::FixedDeviceFacts> device;

    Platform platform() {
        Platform p;
        p.drawing = &drawing;
        p.sound = &sound;
        p.web = &web;
        p.urls = &urls;
        // With no value the pointer keeps Platform's default. The video and bridge entries are
        // left alone in the same way, so the engine fills those in itself.
        if (device) p.device = &*device;
        return p;
    }
};

// What one request on an engine saw.
struct Outcome {
    // Minus one means "not yet": the first step is frame 1, so no expected frame number can match
    // it by accident.
    long sentInFrame = -1;
    long doneInFrame = -1;
    // A default id stands for no thread, so comparing it with the current thread fails if the
    // completion never ran.
    std::thread::id doneOn;
    std::optional<WebResponse> response;
    int completions = 0;
};

// Sends through whichever web back-end the engine holds and records the result in out. The
// completion keeps references to both e and out, so both must be alive when a poll delivers it.
// The returned id can be passed to cancel().
engine::WebRequestId request(Engine& e, Outcome& out,
                             const std::string& url = "http://127.0.0.1/x") {
    out.sentInFrame = e.time().frameCount;
    return e.platform().web->send(WebRequest::get(url), [&e, &out](const WebResponse& r) {
        out.doneInFrame = e.time().frameCount;
        out.doneOn = std::this_thread::get_id();
        out.response = r;
        ++out.completions;
    });
}

// Sends one request from its update() in the first frame.
struct Requester : engine::Component {
    // Must be set before the first step, since update() dereferences it without a check.
    Outcome* out = nullptr;
    bool sent = false;
    void update() override {
        // update() runs again in later frames. The flag keeps it to one request, so completions
        // can be checked for exactly one.
        if (sent) return;
        sent = true;
        request(engine(), *out);
    }
};

// A 200 x 100 button at the screen's lower-left corner, counting its clicks.
int* clickableButton(Engine& e, int& clicks) {
    engine::GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& o = e.createObject("ok");
    o.setParent(&canvas);
    auto& r = o.addComponent<engine::RectTransform>();
    // Both anchors sit on the same point, so sizeDelta alone gives the size. With the pivot at the
    // corner too, the rectangle covers x 0 to 200 and y 0 to 100, and a tap at (50, 50) lands well
    // inside.
    r.anchorMin = r.anchorMax = {0.f, 0.f};
    r.pivot = {0.f, 0.f};
    r.sizeDelta = {200.f, 100.f};
    o.addComponent<engine::Image>();
    o.addComponent<engine::Button>().addListener([&clicks] { ++clicks; });
    return &clicks;
}

// Press and release are handled in separate frames, so one tap advances the engine by two frames.
// Tests that compare frame counts have to include them.
void tap(Engine& e, engine::Vec2 at) {
    e.input().queue({engine::PointerPhase::Down, 0, at});
    e.step();
    e.input().queue({engine::PointerPhase::Up, 0, at});
    e.step();
}

TEST(NullPlatform, AnEngineWithoutBackEndsGetsItsOwnNullOnes) {
    tk_test::TempDir dir{"platform"};
    EngineConfig c;
    c.screenWidth = 640;
    c.screenHeight = 480;
    c.developmentBuild = true;
    c.dataDir = dir.path();
    c.contentDir = dir.path() / "content";
    Engine a(c);
    Engine b;
    const Platform& p = a.platform();
    // These checks stop the test on failure because the lines below dereference the pointers.
    ASSERT_NE(p.drawing, nullptr);
    ASSERT_NE(p.sound, nullptr);
    ASSERT_NE(p.video, nullptr);
    ASSERT_NE(p.web, nullptr);
    ASSERT_NE(p.urls, nullptr);
    ASSERT_NE(p.device, nullptr);
    ASSERT_NE(p.bridge, nullptr);
    // Both engines are alive here, so different addresses prove different objects.
    EXPECT_NE(p.web, b.platform().web) << "null back-ends are per engine";
    EXPECT_NE(p.urls, b.platform().urls);

    // The null drawing back-end declines the frame, the opposite of CountingDrawing.
    EXPECT_FALSE(p.drawing->wantsFrame(a.time()));
    // No decoder is a normal answer here, so code asking for one has to handle null.
    EXPECT_EQ(p.video->makeDecoder(), nullptr);

    // Device facts come from the configuration.
    const engine::DeviceFacts& facts = *p.device;
    EXPECT_EQ(facts.screenSize().width, 640);
    EXPECT_EQ(facts.screenSize().height, 480);
    EXPECT_TRUE(facts.isDevelopmentBuild());
    EXPECT_TRUE(a.isDevelopmentBuild());
    EXPECT_EQ(facts.persistentDataPath(), dir.path());
    EXPECT_EQ(a.persistentDataPath(), dir.path());
    EXPECT_EQ(facts.systemLanguage(), "English");
    EXPECT_EQ(facts.reachability(), engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(b.isDevelopmentBuild());
    // b was given no dataDir, so its path falls back to a folder under the system's temporary
    // directory.
    EXPECT_EQ(b.persistentDataPath(), std::filesystem::temp_directory_path() / "tiddlekin-train");
}

TEST(NullPlatform, UrlOpenerRecordsAndRefusesAndTheBridgeIsUnavailable) {
    Engine e;
    EXPECT_FALSE(e.platform().urls->openUrl("https://127.0.0.1/store?id=1"));
    // The record of opened addresses belongs to the concrete class, not to the interface. The cast
    // also proves which type the engine chose by default.
    const auto* opener = dynamic_cast<const engine::NullUrlOpener*>(e.platform().urls);
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://127.0.0.1/store?id=1"});

    engine::NativeBridge& bridge = *e.platform().bridge;
    EXPECT_FALSE(bridge.available());
    const engine::NativeRef cls = bridge.findClass("com.example.Plugin");
    EXPECT_FALSE(cls);
    // One value each of string, 32-bit integer and bool, so the failing call is tried with mixed
    // arguments.
    const std::vector<engine::NativeValue> args = {std::string("title"), std::int32_t{0}, true};
    bool called = false;
    const engine::NativeRef callback =
        bridge.createCallback("com.example.Callback", [&](std::string_view, auto) {
            called = true;
            return engine::NativeValue{};
        });
    EXPECT_FALSE(callback);
    // Each call is made on the empty class reference and must come back as a failed result with a
    // message, not as a crash or a silent success.
    for (const engine::NativeResult& r :
         {bridge.callStatic(cls, "getInstance", engine::NativeKind::Object, {}),
          bridge.call(cls, "showDialog", engine::NativeKind::Void, args),
          bridge.getStaticField(cls, "mainActivity", engine::NativeKind::Object, "Activity"),
          bridge.setStaticField(cls, "mainActivity", engine::NativeValue{})}) {
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
    }
    // Gives the engine a frame in which a wrongly kept callback could still fire.
    e.step();
    EXPECT_FALSE(called);
}

TEST(NullWebRequests, ARequestFailsOfflineOnTheMainThreadInTheNextFrame) {
    Engine e;
    Outcome out;
    e.createObject("asker").addComponent<Requester>().out = &out;
    e.step();  // frame 1: sent from update()
    EXPECT_EQ(out.sentInFrame, 1);
    EXPECT_EQ(out.completions, 0) << "never inside send() or the frame it was sent in";
    EXPECT_EQ(e.platform().web->pending(), 1u);
    e.step();  // frame 2: delivered at the start of the frame
    ASSERT_EQ(out.completions, 1);
    EXPECT_EQ(out.doneInFrame, 2);
    // The thread that calls step() is the one that must run the completion.
    EXPECT_EQ(out.doneOn, std::this_thread::get_id());
    ASSERT_TRUE(out.response.has_value());
    EXPECT_FALSE(out.response->succeeded());
    EXPECT_EQ(out.response->status, 0);
    EXPECT_TRUE(out.response->bytes.empty());
    EXPECT_EQ(out.response->text(), "");
    // Looks for one word only, so the rest of the message can change freely.
    EXPECT_NE(out.response->error.find("offline"), std::string::npos) << out.response->error;
    EXPECT_EQ(e.platform().web->pending(), 0u);
    e.step();
    EXPECT_EQ(out.completions, 1) << "exactly once";
}

TEST(NullWebRequests, CancelledRequestsStaySilentAndChainedOnesWaitAFrame) {
    Engine e;
    Outcome cancelled, first, chained;
    const engine::WebRequestId id = request(e, cancelled);
    // Zero is not a valid id for a request that was sent, so callers can use it for "none".
    EXPECT_NE(id, 0u);
    e.platform().web->cancel(id);
    e.platform().web->cancel(12345);  // unknown: ignored
    e.platform().web->send(WebRequest::get("http://127.0.0.1/a"), [&](const WebResponse& r) {
        first.response = r;
        first.doneInFrame = e.time().frameCount;
        // This runs during the poll of frame 1, so the new request joins the queue while it is
        // being delivered. It must wait for the poll of frame 2; otherwise a callback that always
        // sends again could keep one poll busy forever.
        request(e, chained);  // from inside a completion
    });
    e.step();
    EXPECT_EQ(cancelled.completions, 0);
    EXPECT_EQ(first.doneInFrame, 1);
    EXPECT_EQ(chained.completions, 0) << "a request sent by a callback is not due in that poll";
    e.step();
    EXPECT_EQ(chained.completions, 1);
    EXPECT_EQ(chained.doneInFrame, 2);
    EXPECT_EQ(cancelled.completions, 0);
}

TEST(TwoEngines, EachWorksThroughTheBackEndsItWasGiven) {
    Backends forA, forB;
    // Only a gets device facts. b keeps its default language, which shows at the end that the
    // setting did not leak across.
    forA.device.emplace(engine::DeviceFactValues{.systemLanguage = "German"});
    Engine a({}, forA.platform());
    Engine b({}, forB.platform());

    const engine::AudioClip toot{"toot", "toot.wav", 1.f};
    auto& sourceA = a.createObject("horn").addComponent<engine::AudioSource>();
    // Turned off so that the single play() call below accounts for the whole count of 1.
    sourceA.playOnAwake = false;
    sourceA.clip = &toot;
    sourceA.play();
    Outcome onB;
    request(b, onB);
    a.platform().urls->openUrl("https://127.0.0.1/a");
    // a takes two steps and b one, so swapped or shared back-ends would show up as wrong counts.
    // The single step of b is also enough to deliver its request, which was sent before any frame.
    a.step();
    a.step();
    b.step();

    struct Case {
        const char* what;
        int a, b;
        int expectA, expectB;
    };
    // The counters are copied into the table as plain numbers, so it has to be built after the
    // last step.
    const std::vector<Case> cases = {
        {"frames asked", forA.drawing.asked, forB.drawing.asked, 2, 1},
        {"frames drawn", forA.drawing.drawn, forB.drawing.drawn, 2, 1},
        {"web polls", forA.web.polls, forB.web.polls, 2, 1},
        {"sounds", forA.sound.plays, forB.sound.plays, 1, 0},
        {"urls opened", static_cast<int>(forA.urls.opened().size()),
         static_cast<int>(forB.urls.opened().size()), 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a, c.expectA) << c.what << " on a";
        EXPECT_EQ(c.b, c.expectB) << c.what << " on b";
    }
    EXPECT_EQ(onB.completions, 1);
    EXPECT_EQ(a.platform().device->systemLanguage(), "German");
    EXPECT_EQ(b.platform().device->systemLanguage(), "English");
}

TEST(TwoEngines, OneDestroyedWhileTheOtherLivesLeavesTheOtherWhole) {
    Backends forA;
    Engine a({}, forA.platform());
    int clicksA = 0;
    clickableButton(a, clicksA);
    a.step();
    // Engines come and go beside it (often at the same address), with UI of their own.
    for (int round = 0; round < 3; ++round) {
        Backends forB;
        // Held by pointer so that the engine can be destroyed at a chosen point, while forB and
        // clicksB still exist.
        auto b = std::make_unique<Engine>(EngineConfig{}, forB.platform());
        int clicksB = 0;
        clickableButton(*b, clicksB);
        tap(*b, {50.f, 50.f});
        EXPECT_EQ(clicksB, 1) << "round " << round;
        b.reset();
    }
    // a has not stepped since before the loop. Its button must still receive the tap after three
    // other engines with their own canvases were created and destroyed.
    tap(a, {50.f, 50.f});
    EXPECT_EQ(clicksA, 1) << "the UI is still hit first";
    Outcome out;
    request(a, out);
    a.step();
    EXPECT_EQ(out.completions, 1);
    auto& horn = a.createObject("horn").addComponent<engine::AudioSource>();
    const engine::AudioClip toot{"toot", "toot.wav", 1.f};
    horn.playOnAwake = false;
    horn.clip = &toot;
    horn.play();
    // No step follows play(), so the sound has to reach the back-end within the call itself.
    EXPECT_EQ(forA.sound.plays, 1);
    EXPECT_EQ(forA.drawing.drawn, forA.drawing.asked);
    // One step before the loop, two in the tap and one for the request make 4 frames, and each
    // must have been drawn through a's own back-end.
    EXPECT_EQ(forA.drawing.drawn, static_cast<int>(a.time().frameCount));
}

}  // namespace
