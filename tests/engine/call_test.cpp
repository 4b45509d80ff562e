// Calls authored in content: load-time checks, and buttons, event triggers and animation events
// reaching their operations with their arguments, also inside copies of templates. Pointer
// events carry the world point they hit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/call.h"
#include "engine/camera.h"
#include "engine/content/call_codec.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/engine.h"
#include "engine/event_trigger.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::content::Fields;

// Writes down every operation it receives, with its argument.
struct CallProbe : engine::Component {
    // Only operations that append here can be compared in order. Peek and CallOther::Reset leave
    // no entry, so the tests check those through their own counters.
    std::vector<std::string> received;
    // Keeps the address as well as the logged name, because two copies of one template share the
    // name "Local(Clone)" and only the pointer tells them apart.
    engine::GameObject* pointed = nullptr;
    // Mutable because Peek is const and still has to leave a trace that it ran.
    mutable int peeks = 0;

    // The order of registration is the order in which load errors list the operations. Adding,
    // renaming or moving one here changes the texts expected in kBadCalls.
    static void reflect(Fields<CallProbe>& f) {
        f.operation("Ping", &CallProbe::Ping);
        f.operation("Say", &CallProbe::Say);
        f.operation("Count", &CallProbe::Count);
        f.operation("Scale", &CallProbe::Scale);
        f.operation("Toggle", &CallProbe::Toggle);
        f.operation("Point", &CallProbe::Point);
        // CallOther declares the same name, so on an object with both components a call to "Reset"
        // has to name its component.
        f.operation("Reset", &CallProbe::Reset);
        // Covers a const method with a return value. A call can run it, and the returned int goes
        // nowhere.
        f.operation("Peek", &CallProbe::Peek);
    }
    void Ping() { received.push_back("Ping"); }
    void Say(const std::string& text) { received.push_back("Say:" + text); }
    void Count(int n) { received.push_back("Count:" + std::to_string(n)); }
    // std::to_string prints six decimals, so an authored 2 is recorded as "Scale:2.000000" and
    // 0.25 as "Scale:0.250000".
    void Scale(float x) { received.push_back("Scale:" + std::to_string(x)); }
    void Toggle(bool on) { received.push_back(on ? "Toggle:true" : "Toggle:false"); }
    // Null is a valid argument here, authored as "arg": null, and is recorded as "Point:null"
    // instead of being dereferenced.
    void Point(engine::GameObject* o) {
        pointed = o;
        received.push_back("Point:" + (o != nullptr ? o->name() : std::string("null")));
    }
    void Reset() { received.push_back("Reset"); }
    int Peek() const { return ++peeks; }
};

// Declares an operation of the same name as CallProbe, so targets carrying both are ambiguous.
struct CallOther : engine::Component {
    int resets = 0;
    static void reflect(Fields<CallOther>& f) { f.operation("Reset", &CallOther::Reset); }
    void Reset() { ++resets; }
};

// Holds authored calls without ever running them, so a test can read a resolved Call or invoke it
// by hand. The two fields cover both shapes a call can take: errors in the list carry an index
// such as [0], errors in the single field carry none.
struct CallHolder : engine::Component {
    std::vector<engine::Call> calls;
    engine::Call single;
    static void reflect(Fields<CallHolder>& f) {
        f.field("calls", &CallHolder::calls);
        f.field("single", &CallHolder::single);
    }
};

// The world points of the pointer events its object receives.
struct PointRecorder : engine::Component {
    // All four handlers append to this one list, so the index of a point also tells the order of
    // the events: a press, one move and a release give down, drag, up, click. The type has no
    // reflect() and is not registered, so tests attach it from code.
    std::vector<engine::Vec2> points;
    void onPointerDown(const engine::PointerEvent& e) override {
        points.push_back(e.worldPosition);
    }
    void onDrag(const engine::PointerEvent& e) override { points.push_back(e.worldPosition); }
    void onPointerUp(const engine::PointerEvent& e) override { points.push_back(e.worldPosition); }
    void onPointerClick(const engine::PointerEvent& e) override {
        points.push_back(e.worldPosition);
    }
};

// The registry is global and outlives each fixture, so a second test in the same process finds the
// types already there. CallProbe stands for all three in that check: a further type belongs after
// the early return, next to the others.
void registerCallComponents() {
    auto& registry = engine::content::ComponentRegistry::global();
    if (registry.find("CallProbe") != nullptr) return;
    registry.add<CallProbe>("CallProbe");
    registry.add<CallOther>("CallOther");
    registry.add<CallHolder>("CallHolder");
}

// A bare array item with no trailing comma. Tests that add objects after it begin their own
// literal with the comma.
constexpr const char* kCamera =
    R"json({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5}]})json";

class CallTest : public ::testing::Test {
  protected:
    // Writes only what the tests share. The scene itself comes from load(), and controllers and
    // templates from the tests that need them.
    void SetUp() override {
        registerCallComponents();
        // "Second" is listed for every test, but only the load-error test writes a file for it, in
        // a folder of its own.
        dir_.write("content/build.json", R"({"scenes": ["Main", "Second"]})");
        dir_.write("content/assets.json", R"({"clips": {}, "sprites": {}})");
    }
    // Builds the engine on first use, not in SetUp, so a test can still write animations and
    // templates beforehand. Files that must be there when the engine starts have to be written
    // before the first call to this or to load().
    engine::Engine& engine() {
        if (!engine_) {
            engine::EngineConfig c;
            c.contentDir = dir_ / "content";
            c.dataDir = dir_ / "data";
            // Tests give pointer positions in pixels of this screen: {400, 300} is its middle.
            // Changing the size moves what those points hit.
            c.screenWidth = 800;
            c.screenHeight = 600;
            engine_ = std::make_unique<engine::Engine>(c);
        }
        return *engine_;
    }
    // Loads the scene "Main" with these objects (a JSON array's items) and scene templates.
    void load(const std::string& objects, const std::string& templates = "") {
        // Both arguments are pasted between array brackets, so the default empty string yields
        // "templates": [] and several items need their own commas. The file is written before
        // engine() is first called below.
        dir_.write("content/scenes/Main.json",
                   "{\"objects\": [" + objects + "], \"templates\": [" + templates + "]}");
        // Checked first so that a content problem prints its own error text instead of a bare
        // failed load. The ASSERT macros return from the function, which is why load() has to stay
        // void.
        ASSERT_TRUE(engine().content()->ok()) << engine().content()->error();
        ASSERT_TRUE(engine().scenes().loadSceneNow("Main"));
        // The loaded objects have been through one frame before a test touches them. Animation
        // tests trigger their clip after this step, so it does not count towards clip time.
        engine().step();
    }
    // The object must exist and carry a T, since the result is dereferenced. The expectation
    // prints the name that was looked up when it is not found.
    template <class T>
    T& component(const std::string& object) {
        engine::GameObject* o = engine().find(object);
        EXPECT_NE(o, nullptr) << object;
        return *o->getComponent<T>();
    }
    // Only queues the event; nothing reacts until the next engine().step(). Several events may be
    // queued for one step and are then handled in the order queued.
    void press(engine::Vec2 at) { engine().input().queue({engine::PointerPhase::Down, 0, at}); }
    void release(engine::Vec2 at) { engine().input().queue({engine::PointerPhase::Up, 0, at}); }

    // Declared before engine_, so it is destroyed after it: the folder outlives the engine that
    // was given paths into it.
    tk_test::TempDir dir_{"calls"};
    std::unique_ptr<engine::Engine> engine_;
};

// One mistake in content and the exact error it must give. Fields are filled by position, so a
// case that sets the controller has to pass "" for the templates first.
struct BadCall {
    const char* what;
    // The complete JSON array, brackets included. The scene around it also offers the targets "p"
    // (CallProbe), "both" (CallProbe and CallOther) and "plain" (no components).
    const char* components;  // of the object "A"
    // Compared as a whole, not searched for, so any change in the wording of an error shows up
    // here.
    const char* message;     // after "<file>: "
    // Items of the scene's "templates" array without the brackets; empty means no templates.
    const char* templates = "";
    // Null means that no controller file is written for the case.
    const char* controller = nullptr;  // animations/wave.json
};

constexpr const char* kProbeOperations =
    "(operations: CallProbe.Ping, CallProbe.Say, CallProbe.Count, CallProbe.Scale, "
    "CallProbe.Toggle, CallProbe.Point, CallProbe.Reset, CallProbe.Peek)";

// The expected texts show how a place is named: object, component, field, then the index in a
// list. The button case expects [1] because its first call is correct and only the second has a
// wrong argument. Animation events have no index and are named by clip and time, as in "event at
// 0.25 s". Argument types are strict where information would be lost or guessed: 1.5 is refused
// for an integer and 1 for a bool.
const BadCall kBadCalls[] = {
    {"unknown object",
     R"([{"type": "CallHolder", "calls": [{"object": "nobody", "call": "Ping"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: no object with id \"nobody\""},
    {"unknown component type",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "component": "Nope", "call": "Ping"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: no component type named "
     "\"Nope\""},
    {"component the target lacks",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "component": "CallOther", "call": "Reset"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: object \"P\" (id \"p\") has no "
     "CallOther component"},
    {"unknown operation", R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Pong"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: object \"P\" (id \"p\") has no "
     "component with an operation \"Pong\" (operations: CallProbe.Ping, CallProbe.Say, "
     "CallProbe.Count, CallProbe.Scale, CallProbe.Toggle, CallProbe.Point, CallProbe.Reset, "
     "CallProbe.Peek)"},
    {"unknown operation of the named component",
     R"([{"type": "CallHolder", "calls": [{"object": "both", "component": "CallOther", "call": "Ping"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: component \"CallOther\" has no "
     "operation \"Ping\" (operations: Reset)"},
    {"target without operations",
     R"([{"type": "CallHolder", "calls": [{"object": "plain", "call": "Ping"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: object \"Plain\" (id \"plain\") "
     "has no component with an operation \"Ping\" (its components have no operations)"},
    {"ambiguous target",
     R"([{"type": "CallHolder", "calls": [{"object": "both", "call": "Reset"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"Reset\" is declared "
     "by several components of object \"Both\" (id \"both\"): CallProbe, CallOther; name one with "
     "\"component\""},
    {"missing argument", R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Say"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Say\" "
     "takes a text argument (\"arg\")"},
    {"extra argument",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Ping", "arg": 3}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Ping\" "
     "takes no argument, got integer 3"},
    {"text for an integer",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Count", "arg": "three"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Count\" "
     "takes an integer argument, got text \"three\""},
    {"number for an integer",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Count", "arg": 1.5}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Count\" "
     "takes an integer argument, got number 1.5"},
    {"integer for a bool",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Toggle", "arg": 1}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Toggle\" "
     "takes a bool argument, got integer 1"},
    {"array for text",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Say", "arg": ["a"]}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: operation \"CallProbe.Say\" "
     "takes a text argument, got array of 1 [\"a\"]"},
    {"object argument with a missing id",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Point", "arg": {"object": "ghost"}}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: \"arg\": no object with id "
     "\"ghost\""},
    {"text for an object argument",
     R"([{"type": "CallHolder", "calls": [{"object": "p", "call": "Point", "arg": "p"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: \"arg\": expected object "
     "reference {\"object\": \"<name>\"} or null, got text \"p\""},
    {"not a call", R"([{"type": "CallHolder", "calls": ["Ping"]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: expected call {\"object\": "
     "\"<id>\", \"call\": \"<operation>\"} (with \"component\" and \"arg\" where needed), got text "
     "\"Ping\""},
    {"no operation named", R"([{"type": "CallHolder", "single": {"object": "p"}}])",
     "object \"A\" component \"CallHolder\" field \"single\": expected call {\"object\": "
     "\"<id>\", \"call\": \"<operation>\"} (with \"component\" and \"arg\" where needed), got "
     "object {\"object\":\"p\"}"},
    {"unknown key",
     R"([{"type": "CallHolder", "single": {"object": "p", "call": "Ping", "args": 1}}])",
     "object \"A\" component \"CallHolder\" field \"single\": unknown key \"args\" in a call "
     "(keys: object, component, call, arg)"},
    {"button click list",
     R"([{"type": "Button", "onClick": [{"object": "p", "call": "Ping"}, {"object": "p", "call": "Say", "arg": true}]}])",
     "object \"A\" component \"Button\" field \"onClick\": [1]: operation \"CallProbe.Say\" takes "
     "a text argument, got bool true"},
    {"event trigger",
     R"([{"type": "EventTrigger", "onPress": [{"object": "p", "call": "Count"}]}])",
     "object \"A\" component \"EventTrigger\" field \"onPress\": [0]: operation "
     "\"CallProbe.Count\" takes an integer argument (\"arg\")"},
    {"into a template's object",
     R"([{"type": "CallHolder", "calls": [{"object": "inner", "call": "Ping"}]}])",
     "object \"A\" component \"CallHolder\" field \"calls\": [0]: object id \"inner\" belongs to "
     "template \"Local\" and cannot be referred to from here",
     R"({"name": "Local", "children": [{"id": "inner", "name": "In", "components": [{"type": "CallProbe"}]}]})"},
    {"inside a scene template", "[]",
     "template \"Local\" object \"Local\" component \"CallHolder\" field \"calls\": [0]: "
     "template \"Local\" object \"Local/Kid\" (id \"kid\") has no component with an operation "
     "\"Pong\" (operations: "
     "CallProbe.Ping, CallProbe.Say, CallProbe.Count, CallProbe.Scale, CallProbe.Toggle, "
     "CallProbe.Point, CallProbe.Reset, CallProbe.Peek)",
     R"({"name": "Local", "components": [{"type": "CallHolder", "calls": [{"object": "kid", "call": "Pong"}]}],
         "children": [{"id": "kid", "name": "Kid", "components": [{"type": "CallProbe"}]}]})"},
    {"animation event without its operation",
     R"([{"type": "CallProbe"}, {"type": "Animator", "controller": "wave"}])",
     "object \"A\" component \"Animator\": field \"controller\": animations/wave.json clip "
     "\"wave\" event at 0.5 s: object \"A\" has no component with an operation \"Pong\" "
     "(operations: CallProbe.Ping, CallProbe.Say, CallProbe.Count, CallProbe.Scale, "
     "CallProbe.Toggle, CallProbe.Point, CallProbe.Reset, CallProbe.Peek)",
     "",
     R"({"clips": {"wave": {"keys": [{"time": 1}], "events": [{"time": 0.5, "call": "Pong"}]}}})"},
    {"animation event argument",
     R"([{"type": "CallProbe"}, {"type": "Animator", "controller": "wave"}])",
     "object \"A\" component \"Animator\": field \"controller\": animations/wave.json clip "
     "\"wave\" event at 0.25 s: operation \"CallProbe.Count\" takes an integer argument, got "
     "text \"x\"",
     "",
     R"({"clips": {"wave": {"keys": [{"time": 1}], "events": [{"time": 0.25, "call": "Count", "arg": "x"}]}}})"},
    {"ambiguous animation event",
     R"([{"type": "CallProbe"}, {"type": "CallOther"}, {"type": "Animator", "controller": "wave"}])",
     "object \"A\" component \"Animator\": field \"controller\": animations/wave.json clip "
     "\"wave\" event at 0 s: operation \"Reset\" is declared by several components of object "
     "\"A\": CallProbe, CallOther; name one with \"component\"",
     "",
     R"({"clips": {"wave": {"keys": [{"time": 1}], "events": [{"time": 0, "call": "Reset"}]}}})"},
};

TEST_F(CallTest, BadCallsAreLoadErrorsAndBuildNothing) {
    for (const BadCall& bad : kBadCalls) {
        // All cases fail on the same source lines, so the trace is what tells which one it was.
        SCOPED_TRACE(bad.what);
        // A fresh folder per case: the controller file is read once per version.
        tk_test::TempDir folder{"bad-call"};
        folder.write("content/build.json", R"({"scenes": ["Main", "Second"]})");
        folder.write("content/assets.json", R"({"clips": {}, "sprites": {}})");
        // A valid scene with one object, so there is something that the failed load could wrongly
        // remove or replace.
        folder.write("content/scenes/Main.json", R"({"objects": [{"name": "Keep"}]})");
        if (bad.controller != nullptr) folder.write("content/animations/wave.json", bad.controller);
        // "A" gets the case's components and is written last, after the objects its calls refer
        // to. The templates are spliced in after the object list is closed.
        folder.write("content/scenes/Second.json", std::string(R"({"objects": [
                       {"id": "p", "name": "P", "components": [{"type": "CallProbe"}]},
                       {"id": "both", "name": "Both", "components": [{"type": "CallProbe"}, {"type": "CallOther"}]},
                       {"id": "plain", "name": "Plain"},
                       {"name": "A", "components": )") +
                                                       bad.components + "}], \"templates\": [" +
                                                       bad.templates + "]}");
        engine::EngineConfig c;
        c.contentDir = folder / "content";
        c.dataDir = folder / "data";
        engine::Engine e(c);
        // The faulty scene does not make the content as a whole bad: its error appears only when
        // "Second" itself is asked for.
        ASSERT_TRUE(e.content()->ok()) << e.content()->error();
        ASSERT_TRUE(e.scenes().loadSceneNow("Main"));
        // Taken after "Main" has loaded, so an equal count afterwards means that nothing of
        // "Second" was built and nothing of "Main" was lost.
        const std::size_t before = e.objectCount();

        std::string error;
        // Asks the content directly first, to get the error text by itself. The same text must
        // then come back inside the log line of the failed load.
        EXPECT_EQ(e.content()->scene("Second", &error), nullptr);
        EXPECT_EQ(error, std::string("content/scenes/Second.json: ") + bad.message);

        // Starts after the direct query, so the single line expected below comes from loadSceneNow
        // alone.
        engine::LogCapture log;
        EXPECT_FALSE(e.scenes().loadSceneNow("Second"));
        EXPECT_EQ(e.objectCount(), before);
        EXPECT_EQ(e.scenes().activeSceneName(), "Main");
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "Cannot load scene \"Second\": " + error);
    }
}

TEST_F(CallTest, ButtonClickRunsItsCallsWithTheirArgumentsThenItsListeners) {
    load(std::string(kCamera) + R"json(,
      {"id": "p", "name": "P", "components": [{"type": "CallProbe"}]},
      {"id": "both", "name": "Both", "components": [{"type": "CallProbe"}, {"type": "CallOther"}]},
      {"id": "q", "name": "Q"},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"name": "Go", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [400, 300], "sizeDelta": [200, 100]},
         {"type": "Image"},
         {"type": "Button", "onClick": [
           {"object": "p", "call": "Ping"},
           {"object": "p", "call": "Say", "arg": "hello"},
           {"object": "p", "call": "Count", "arg": -3},
           {"object": "p", "call": "Scale", "arg": 2},
           {"object": "p", "call": "Scale", "arg": 0.25},
           {"object": "p", "call": "Toggle", "arg": true},
           {"object": "p", "call": "Point", "arg": {"object": "q"}},
           {"object": "p", "call": "Point", "arg": null},
           {"object": "p", "call": "Peek"},
           {"object": "both", "component": "CallOther", "call": "Reset"}]}]}]}
    )json");
    auto& button = component<engine::Button>("Go");
    std::vector<std::string> order;
    auto& probe = component<CallProbe>("P");
    // Records what the probe received last at the moment the listener runs. Had the listener run
    // before the authored calls, it would not have seen "Point:null", the last of them that is
    // recorded.
    button.addListener([&] { order.push_back("listener after " + probe.received.back()); });

    press({400.f, 300.f});
    engine().step();
    EXPECT_TRUE(probe.received.empty());  // a click needs the release
    release({400.f, 300.f});
    engine().step();
    // Eight of the ten calls are recorded here in authored order. The other two are Peek, which
    // only counts, and the Reset sent to "Both".
    EXPECT_EQ(probe.received,
              (std::vector<std::string>{"Ping", "Say:hello", "Count:-3", "Scale:2.000000",
                                        "Scale:0.250000", "Toggle:true", "Point:Q", "Point:null"}));
    EXPECT_EQ(probe.peeks, 1);
    EXPECT_EQ(component<CallOther>("Both").resets, 1);
    // This CallProbe has a Reset as well, so an empty list proves that "component" in the call
    // chose CallOther.
    EXPECT_TRUE(component<CallProbe>("Both").received.empty());
    EXPECT_EQ(order, std::vector<std::string>{"listener after Point:null"});

    // Released elsewhere: no click.
    press({400.f, 300.f});
    engine().step();
    release({50.f, 50.f});
    engine().step();
    // Still the eight entries of the first click: a press on the button does not count once the
    // release lands elsewhere.
    EXPECT_EQ(probe.received.size(), 8u);
}

TEST_F(CallTest, EventTriggerRunsItsCallsOnPressAndOnClick) {
    load(std::string(kCamera) + R"json(,
      {"id": "p", "name": "P", "components": [{"type": "CallProbe"}]},
      {"name": "Pad", "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "EventTrigger",
         "onPress": [{"object": "p", "call": "Say", "arg": "down"}],
         "onClick": [{"object": "p", "call": "Say", "arg": "click"}, {"object": "p", "call": "Ping"}]}]}
    )json");
    auto& probe = component<CallProbe>("P");
    press({400.f, 300.f});  // the middle of the screen: the pad at the origin
    engine().step();
    // onPress runs on the press alone, with no release yet, unlike a button's click.
    EXPECT_EQ(probe.received, std::vector<std::string>{"Say:down"});
    release({400.f, 300.f});
    engine().step();
    EXPECT_EQ(probe.received, (std::vector<std::string>{"Say:down", "Say:click", "Ping"}));
    // Press and release at one point would make a click if the pad were under it, so the count
    // staying at 3 shows that the trigger reacts only to hits on its own object.
    press({20.f, 20.f});  // beside the pad
    engine().step();
    release({20.f, 20.f});
    engine().step();
    EXPECT_EQ(probe.received.size(), 3u);
}

TEST_F(CallTest, AnimationEventsCallTheAnimatedObjectsOperations) {
    // Written before load(), which is what first builds the engine. Two events share the time 0.5
    // to show that both run, and "Reset" names its component because "Fig" has two with that
    // operation.
    dir_.write("content/animations/wave.json", R"json({
      "triggers": {"onTouch": "wave"},
      "clips": {"wave": {"keys": [{"time": 0}, {"time": 1}], "events": [
        {"time": 0, "call": "Say", "arg": "start"},
        {"time": 0.5, "call": "Count", "arg": 7},
        {"time": 0.5, "component": "CallOther", "call": "Reset"},
        {"time": 1, "component": "CallProbe", "call": "Scale", "arg": 3}]}}
    })json");
    // "Other" has a CallProbe too but no animator, so anything it received would be a call sent to
    // the wrong object.
    load(R"json({"name": "Fig", "components": [
        {"type": "CallProbe"}, {"type": "CallOther"}, {"type": "Animator", "controller": "wave"}]},
      {"name": "Other", "components": [{"type": "CallProbe"}]})json");
    auto& probe = component<CallProbe>("Fig");
    component<engine::Animator>("Fig").setTrigger("onTouch");
    // An event at time 0 runs inside setTrigger itself, before any step.
    EXPECT_EQ(probe.received, std::vector<std::string>{"Say:start"});
    // A step is 1/60 s, so 29 steps give 29 / 60 = 0.483 s, just short of the events at 0.5 s.
    for (int k = 0; k < 29; ++k) engine().step();  // 0.483 s
    EXPECT_EQ(probe.received.size(), 1u);
    // Two steps instead of one, ending at 31 / 60 = 0.517 s, so the check does not depend on how
    // step 30 rounds at exactly 0.5 s.
    engine().step();
    engine().step();  // 0.517 s
    EXPECT_EQ(probe.received, (std::vector<std::string>{"Say:start", "Count:7"}));
    EXPECT_EQ(component<CallOther>("Fig").resets, 1);
    // 91 steps in all, about 1.517 s: past the event on the clip's last key at 1 s. Each event is
    // still recorded once, so the clip has not started over.
    for (int k = 0; k < 60; ++k) engine().step();
    EXPECT_EQ(probe.received, (std::vector<std::string>{"Say:start", "Count:7", "Scale:3.000000"}));
    EXPECT_TRUE(component<CallProbe>("Other").received.empty());

    // An object made by code whose animator's calls find nothing: one warning, nothing runs.
    engine::GameObject& bare = engine().createObject("Bare");
    auto& animator = bare.addComponent<engine::Animator>();
    animator.controller = "wave";
    engine().step();
    // Opened after the step, so it holds only what playing the clip logs.
    engine::LogCapture log;
    animator.setTrigger("onTouch");
    // 70 steps are about 1.167 s, long enough to pass all four events. One line is still expected,
    // and it names "Say", the operation of the first event.
    for (int k = 0; k < 70; ++k) engine().step();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "Animator clip \"wave\": call not run: object \"Bare\" has no component with an "
              "operation \"Say\" (its components have no operations)");
}

TEST_F(CallTest, CallsInACopyTargetTheCopysOwnObjectsAndSceneObjectsStay) {
    dir_.write("content/templates/Toy.json", R"json({
      "id": "toyRoot", "name": "Toy",
      "components": [{"type": "CallHolder", "calls": [
        {"object": "bell", "call": "Point", "arg": {"object": "toyRoot"}}]}],
      "children": [{"id": "bell", "name": "Bell", "components": [{"type": "CallProbe"}]}]
    })json");
    dir_.write("content/animations/hop.json", R"json({"triggers": {"onTouch": "hop"},
      "clips": {"hop": {"keys": [{"time": 0}, {"time": 0.1}],
                        "events": [{"time": 0, "call": "Say", "arg": "hop"}]}}})json");
    // The anchor is a plain scene object and "Local" a scene template, passed separately. The
    // template's trigger calls into itself ("kid", "root") and out to the scene ("anchor"), the
    // two kinds of reference that copying must treat differently.
    load(std::string(kCamera) + R"json(,
                {"id": "anchor", "name": "Anchor", "components": [{"type": "CallProbe"}]})json",
         R"json({"id": "root", "name": "Local",
                 "components": [
                   {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
                   {"type": "CallProbe"},
                   {"type": "Animator", "controller": "hop"},
                   {"type": "EventTrigger", "onClick": [
                     {"object": "kid", "call": "Point", "arg": {"object": "root"}},
                     {"object": "anchor", "call": "Point", "arg": {"object": "kid"}},
                     {"object": "kid", "call": "Say", "arg": "hi"}]}],
                 "children": [{"id": "kid", "name": "Kid", "components": [{"type": "CallProbe"}]}]})json");
    const auto* local = engine().content()->scene("Main", nullptr)->findTemplate("Local");
    ASSERT_NE(local, nullptr);
    // The boxes are 2 wide, so the copies cover x from -4 to -2 and from 2 to 4. They do not
    // overlap, and each click can hit just one of them.
    engine::GameObject& a = engine().instantiate(*local, {-3.f, 0.f, 0.f});
    engine::GameObject& b = engine().instantiate(*local, {3.f, 0.f, 0.f});
    engine().step();
    auto& anchor = component<CallProbe>("Anchor");
    for (engine::GameObject* copy : {&a, &b}) {
        SCOPED_TRACE(copy == &a ? "first copy" : "second copy");
        const engine::Vec3 at = copy->transform().position();
        // The pixel is worked out from the copy's own position, so the click follows the copy if
        // the camera or the positions above change.
        const engine::Vec2 screen = engine().mainCamera()->worldToScreen({at.x, at.y});
        press(screen);
        // Queued together with the press; a single step handles both and yields the click.
        release(screen);
        engine().step();
        auto* kid = copy->children().at(0)->getComponent<CallProbe>();
        // Exactly two entries per kid. If the clicks on both copies reached the same kid, one list
        // would be too long and the other empty.
        EXPECT_EQ(kid->received, (std::vector<std::string>{"Point:Local(Clone)", "Say:hi"}));
        EXPECT_EQ(kid->pointed, copy);  // the argument too points into the copy
        // The target stays the one scene object, while the argument is the clicked copy's own kid.
        // Each click overwrites this pointer, so it has to be checked inside the loop.
        EXPECT_EQ(anchor.pointed, &kid->gameObject());
    }
    // One call from each copy's click, both on the shared anchor.
    EXPECT_EQ(anchor.received.size(), 2u);
    // A copy's animation calls its own components.
    a.getComponent<engine::Animator>()->setTrigger("onTouch");
    // The root's probe is separate from the kid's and was not a target of the clicks, so the
    // animation's call is its only entry.
    EXPECT_EQ(a.getComponent<CallProbe>()->received, std::vector<std::string>{"Say:hop"});
    EXPECT_TRUE(b.getComponent<CallProbe>()->received.empty());

    // A template from its own file is looked up on the content, whereas "Local" above came from
    // its scene. Its calls must point into the copy in the same way.
    const auto& toy = *engine().content()->findTemplate("Toy");
    engine::GameObject& t1 = engine().instantiate(toy, {0.f, 0.f, 0.f});
    engine::GameObject& t2 = engine().instantiate(toy, {1.f, 0.f, 0.f});
    for (engine::GameObject* copy : {&t1, &t2}) {
        const auto& calls = copy->getComponent<CallHolder>()->calls;
        ASSERT_EQ(calls.size(), 1u);
        // Checks the stored target before running anything, so a wrong reference shows up apart
        // from a wrong invocation.
        EXPECT_EQ(calls[0].target.get(), copy->children().at(0));
        EXPECT_TRUE(calls[0].invoke());
        EXPECT_EQ(copy->children().at(0)->getComponent<CallProbe>()->pointed, copy);
    }
}

TEST_F(CallTest, ACallWhoseTargetIsGoneWarnsAndRunsNothing) {
    load(R"json({"id": "p", "name": "P", "components": [{"type": "CallProbe"}]},
                {"name": "A", "components": [{"type": "CallHolder", "single": {"object": "p", "call": "Ping"}}]})json");
    // Taken by value, so the test keeps its own Call while the target goes away.
    const engine::Call call = component<CallHolder>("A").single;
    // Described while "P" still exists, so its name is in the text. Once it is gone the same call
    // reads "on a destroyed object".
    EXPECT_EQ(call.describe(), "CallProbe.Ping() on \"P\"");
    engine().destroy(*engine().find("P"));
    // The step lets the destruction take effect before the call is tried.
    engine().step();
    engine::LogCapture log;
    EXPECT_FALSE(call.invoke());
    EXPECT_TRUE(
        log.contains("Call CallProbe.Ping() on a destroyed object not run: its object is "
                     "gone"));
    // Without this, the first warning would still be in the capture when the second one is looked
    // for.
    log.clear();
    EXPECT_FALSE(engine::Call{}.invoke());  // an empty call is harmless too
    EXPECT_TRUE(log.contains("A call that names no operation was not run"));
}

TEST_F(CallTest, PointerEventsCarryTheWorldPointTheyHit) {
    load(std::string(kCamera) + R"json(,
      {"name": "Target", "position": [3, 1, 0], "components": [
        {"type": "BoxCollider2D", "size": [4, 4], "isTrigger": true}]})json");
    // Attached in code, since content cannot name an unregistered type.
    auto& recorder = engine().find("Target")->addComponent<PointRecorder>();
    // Moves the view off the origin. If the conversion ignored the camera's position, the first
    // point would come out at x = 1.5 instead of 2.5.
    engine().find("Main Camera")->transform().setPosition({1.f, 0.f, -10.f});
    engine().step();
    // The 4 by 4 box around (3, 1) covers x from 1 to 5 and y from -1 to 3, so this point and the
    // next both lie inside it. The release therefore still counts as a click after the move.
    const engine::Vec2 first = engine().mainCamera()->worldToScreen({2.5f, 1.5f});
    const engine::Vec2 second = engine().mainCamera()->worldToScreen({3.5f, 0.5f});
    // All three events go into one step, so each callback must use the point of its own event and
    // not the pointer's final position.
    press(first);
    engine().input().queue({engine::PointerPhase::Move, 0, second});
    release(second);
    engine().step();
    ASSERT_EQ(recorder.points.size(), 4u);  // down, drag, up, click
    // Only the press carries the first point; drag, up and click all happen at the second.
    const engine::Vec2 expected[] = {{2.5f, 1.5f}, {3.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 0.5f}};
    for (std::size_t k = 0; k < 4; ++k) {
        // The points went from world to screen and back in floats, so they are compared with a
        // tolerance.
        EXPECT_NEAR(recorder.points[k].x, expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(recorder.points[k].y, expected[k].y, 1e-4f) << k;
    }
    // The last position remains readable after the release.
    EXPECT_NEAR(engine().input().primaryWorldPosition().x, 3.5f, 1e-4f);
}

}  // namespace
