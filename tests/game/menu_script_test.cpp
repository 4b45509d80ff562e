// The navigation operations of the buttons: the events each sends, in order, for each scene it
// is called from, the scene it opens at the end of the frame, and the promotion flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/animated_more_apps_handler.h"
#include "app/menu_script.h"
#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "engine/scene_manager.h"
#include "ride/game_manager.h"
#include "tests/game/flow_fixture.h"
#include "train/train_body.h"

namespace tk_test {
namespace {

// One row of the table: where the press happens, the state set up before it and the results
// expected after it. Rows are filled by position, so moving or inserting a field shifts the
// meaning of every row below.
struct NavCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* label;
    // Also the scene expected right after the press, before the frame has run.
    const char* from;
    // Gets both handlers so that one table can cover both; a press uses the one it needs and
    // ignores the other.
    std::function<void(MenuScript&, GameManager&)> press;
    // Two separate counters behind the same "No of Objects Clicked" event. The MenuScript rows
    // report tapObjects, as 21 gives "21-40", while HomeAnalytics on GameManager reports
    // disappeared, as 201 gives "200+" with tapObjects at 0.
    std::int32_t tapObjects, disappeared;
    // Written to TrainBody::trainTapStatus and Pipe::pipeTapStatus, which MenuScript turns into
    // "Yes" or "No". The GameManager rows do not follow them: PatternRideHomeButton has
    // engineTapped true and still expects "Engine Tap No".
    bool engineTapped, pipeTapped;
    // Compared as a whole, names and parameters included, so an empty list means that the press
    // may send nothing.
    std::vector<SeenEvent> events;
    // Equal to from both when the scene is reloaded and when the press opens nothing.
    const char* sceneAfter;
    // Most rows start with true and expect it to survive. Reloading the selection from itself
    // lowers it, and the back button raises it from false.
    bool flagBefore, flagAfter;  // AnimatedMoreAppsHandler::animMoreAppCheck
};

using Params = std::map<std::string, std::string>;

// WithParamInterface adds only GetParam, since the test base already comes through FlowFixture.
class MenuScriptTest : public FlowFixture, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuScriptTest, SendsItsEventsInOrderAndLoadsAtTheEndOfTheFrame) {
    const NavCase& c = GetParam();
    start(c.from);
    // The opening frame runs before the statics are written, so nothing done while the scene
    // starts can overwrite the values of the row.
    engine_->step();
    TrainBody::tapObjectCount = c.tapObjects;
    DisappearOnTap::tap_count = c.disappeared;
    TrainBody::trainTapStatus = c.engineTapped;
    Pipe::pipeTapStatus = c.pipeTapped;
    AnimatedMoreAppsHandler::animMoreAppCheck = c.flagBefore;
    // Drops whatever was recorded while the scene opened, leaving only the events of the press.
    events_.clear();

    // Both arguments are looked up for every row, even when the press ignores one, so each from
    // scene has to provide a "Menu" and a "GameManager" object.
    c.press(on<MenuScript>("Menu"), on<GameManager>("GameManager"));
    // Checked before the next step: the events must go out during the press itself, not when the
    // scene changes.
    EXPECT_EQ(events_, c.events);
    EXPECT_EQ(scene(), c.from);  // still the scene being left until the frame ends
    engine_->step();
    EXPECT_EQ(scene(), c.sceneAfter);
    // Read after the step, so it covers the press as well as anything the scene change does to the
    // flag.
    EXPECT_EQ(AnimatedMoreAppsHandler::animMoreAppCheck, c.flagAfter);
}

// The lambda keeps the bare pointer and runs long after this call returns, so pass a string
// literal or other text that lives as long as the program.
auto load(const char* scene) {
    return [scene](MenuScript& m, GameManager&) { m.LoadScene(scene); };
}
// Same lifetime rule as load, but goes through ButtonName, which reports the button's name with
// the current scene as "Action" instead of the tap counts.
auto button(const char* name) {
    return [name](MenuScript& m, GameManager&) { m.ButtonName(name); };
}

// The rows fix the edges of the count buckets: 0 gives "0", 20 gives "1-20", 21 gives "21-40", 201
// gives "200+" and -1 gives an empty text. LoadScene on MenuScript depends on the scene being
// left: the selection sends one "Game Opened" with the target, and its 7 taps go unreported, while
// a ride sends the count, then the engine tap, then the pipe tap, the last two keyed by the ride's
// name.
INSTANTIATE_TEST_SUITE_P(
    Presses, MenuScriptTest,
    ::testing::Values(NavCase{"OpenARideFromTheSelection",
                              "SelectionScreen",
                              load("TrainS1"),
                              7,
                              0,
                              true,
                              true,
                              {{"Game Opened", Params{{"Action", "TrainS1"}}}},
                              "TrainS1",
                              true,
                              true},
                      NavCase{"SelectionReloadsItself",
                              "SelectionScreen",
                              load("SelectionScreen"),
                              7,
                              0,
                              true,
                              true,
                              {{"Game Opened", Params{{"Action", "SelectionScreen"}}}},
                              "SelectionScreen",
                              true,
                              false},
                      NavCase{"RideBackToTheSelection",
                              "TrainS1",
                              load("SelectionScreen"),
                              21,
                              0,
                              true,
                              false,
                              {{"No of Objects Clicked", Params{{"Action", "21-40"}}},
                               {"Engine Tap", Params{{"TrainS1", "Yes"}}},
                               {"Pipe Tap", Params{{"TrainS1", "No"}}}},
                              "SelectionScreen",
                              true,
                              true},
                      NavCase{"RideToHomeNothingTapped",
                              "TrainS1",
                              load("Home"),
                              0,
                              0,
                              false,
                              true,
                              {{"No of Objects Clicked", Params{{"Action", "0"}}},
                               {"Engine Tap", Params{{"TrainS1", "No"}}},
                               {"Pipe Tap", Params{{"TrainS1", "Yes"}}}},
                              "Home",
                              true,
                              true},
                      NavCase{"ANegativeCountSendsAnEmptyBucket",
                              "TrainS2",
                              load("TrainS2"),
                              -1,
                              0,
                              false,
                              false,
                              {{"No of Objects Clicked", Params{{"Action", ""}}},
                               {"Engine Tap", Params{{"TrainS2", "No"}}},
                               {"Pipe Tap", Params{{"TrainS2", "No"}}}},
                              "TrainS2",
                              true,
                              true},
                      NavCase{"HomeButtonInARide",
                              "TrainS1",
                              button("Home"),
                              3,
                              0,
                              true,
                              true,
                              {{"Home", Params{{"Action", "TrainS1"}}}},
                              "Home",
                              true,
                              true},
                      NavCase{"HomeButtonOnTheSelection",
                              "SelectionScreen",
                              button("Home"),
                              3,
                              0,
                              true,
                              true,
                              {{"Home", Params{{"Action", "SelectionScreen"}}}},
                              "Home",
                              true,
                              true},
                      NavCase{"OtherButtonOnTheSelectionDoesNothing",
                              "SelectionScreen",
                              button("Star"),
                              3,
                              0,
                              true,
                              true,
                              {},
                              "SelectionScreen",
                              true,
                              true},
                      NavCase{"OtherButtonInARideReportsItself",
                              "TrainS1",
                              button("Star"),
                              3,
                              0,
                              true,
                              true,
                              {{"Star", Params{{"Action", "TrainS1"}}}},
                              "TrainS1",
                              true,
                              true},
                      NavCase{"BackButtonRaisesThePromotionFlag",
                              "SelectionScreen",
                              [](MenuScript& m, GameManager&) { m.OnBackButtonClick(); },
                              0,
                              0,
                              false,
                              false,
                              {},
                              "SelectionScreen",
                              false,
                              true},
                      NavCase{"PatternRideHomeAnalyticsCountsDisappearances",
                              "TrainS2",
                              [](MenuScript&, GameManager& g) { g.HomeAnalytics(); },
                              0,
                              201,
                              false,
                              false,
                              {{"No of Objects Clicked", Params{{"Action", "200+"}}}},
                              "TrainS2",
                              true,
                              true},
                      NavCase{"PatternRideHomeButton",
                              "TrainS2",
                              [](MenuScript&, GameManager& g) {
                                  // Sends only the count event, as the row with this call alone
                                  // shows; 20 is the top of "1-20". It has to come first because
                                  // the events are compared in order.
                                  g.HomeAnalytics();
                                  // Adds the two tap events, with the answer inside the event name
                                  // and no parameters. The "back" target also ends at Home but
                                  // sends "Home Button Pressed" instead.
                                  g.LoadScene("Home");
                              },
                              0,
                              20,
                              true,
                              false,
                              {{"No of Objects Clicked", Params{{"Action", "1-20"}}},
                               {"Engine Tap No", {}},
                               {"Pipe Tap No", {}}},
                              "Home",
                              true,
                              true},
                      NavCase{"PatternRideBackButton",
                              "TrainS2",
                              [](MenuScript&, GameManager& g) { g.LoadScene("back"); },
                              0,
                              20,
                              true,
                              false,
                              {{"Home Button Pressed", {}}},
                              "Home",
                              true,
                              true},
                      NavCase{"PatternRideReplay",
                              "TrainS2",
                              [](MenuScript&, GameManager& g) { g.LoadScene("reply"); },
                              0,
                              20,
                              true,
                              false,
                              {{"Reply Button Pressed", {}}},
                              "TrainS2",
                              true,
                              true}),
    [](const ::testing::TestParamInfo<NavCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace tk_test
