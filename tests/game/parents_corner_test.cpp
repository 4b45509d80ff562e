// The parents' corner: reached from the home and selection screens only through a passed
// parental gate; its settings are stored, applied at once and read back at the next launch;
// the privacy note is paged in the app; "Done" leads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/grown_up_button.h"
#include "app/parent_settings.h"
#include "app/parents_corner.h"
#include "app/play_clock.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/ui/text.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/plugin_manager.h"
#include "framework/ui/parental_gate.h"
#include "tests/game/corner_fixture.h"
#include "tests/support/trace_file.h"

namespace {

using tk_test::CornerFixture;

// Right and Wrong are given to the gate as answers; Cancel leaves it through Exit() without one.
enum class GateAnswer { Right, Wrong, Cancel };

struct IconCase {
    const char* scene;
    GateAnswer answer;
    bool opens;
};

class GrownUpIconTest : public CornerFixture, public ::testing::WithParamInterface<IconCase> {};

// Follows one tap from the icon to the end of the gate. The corner must stay closed while the gate
// asks, the scene must stay the same throughout, and only the right answer may open the corner.
TEST_P(GrownUpIconTest, OpensTheCornerOnlyThroughAPassedGate) {
    const IconCase c = GetParam();
    launch(c.scene);
    engine::GameObject* icon = engine_->find("GrownUp");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->getComponent<GrownUpButton>(), nullptr);
    tap(*icon);
    // The tap reached the icon, not the screen under it: the gate asks, nothing else moved.
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(engine_->findComponent<ParentsCorner>(), nullptr);
    // Half a second gives a scene change time to show, had the tap also reached the screen under
    // the icon.
    runFor(0.5f);
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.scene);
    // A second tap while the gate is up asks no second gate.
    icon->getComponent<GrownUpButton>()->AskGrownUp();
    engine_->step();
    int gates = 0;
    for (auto* o : engine_->objects()) {
        // The comparison yields 0 or 1 for an object, so the sum is the number of gates among all
        // objects of the engine.
        gates += o->getComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>() != nullptr;
    }
    EXPECT_EQ(gates, 1);

    if (c.answer == GateAnswer::Cancel) {
        gate()->Exit();
        runFor(0.5f);
    } else {
        answerGate(c.answer == GateAnswer::Right);
    }
    // The gate has to go after a wrong answer or a cancel too, or it would keep covering the
    // screen.
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(engine_->findComponent<ParentsCorner>() != nullptr, c.opens);
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Screens, GrownUpIconTest,
                         ::testing::Values(IconCase{"Home", GateAnswer::Right, true},
                                           IconCase{"Home", GateAnswer::Wrong, false},
                                           IconCase{"Home", GateAnswer::Cancel, false},
                                           IconCase{"SelectionScreen", GateAnswer::Right, true},
                                           IconCase{"SelectionScreen", GateAnswer::Wrong, false}));

class ParentsCornerTest : public CornerFixture {
  protected:
    // Throws where a test would use ASSERT, because the ASSERT macros need a function returning
    // void. The step after opening lets the corner's objects settle before a test looks for them
    // by name.
    ParentsCorner& openCorner() {
        ParentsCorner* corner = ParentsCorner::open(*engine_);
        if (corner == nullptr) throw std::runtime_error("no corner");
        engine_->step();
        return *corner;
    }
    // A label that is absent gives a text with its name in it, so a failed comparison says which
    // one was not found instead of crashing on null.
    std::string label(const std::string& name) const {
        engine::GameObject* o = engine_->find(name);
        auto* text = o != nullptr ? o->getComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label " + name + ">";
    }
    // No test expects -1, so a key that was not stored cannot pass for a stored value.
    int stored(const char* key, int fallback = -1) const {
        return engine_->settings().getInt(key, fallback);
    }
};

// Each control: what it stores and what the game does with it at once.
TEST_F(ParentsCornerTest, EachControlIsStoredAndAppliedAtOnce) {
    launch("Home");
    ParentsCorner& corner = openCorner();
    struct Step {
        const char* what;
        std::function<void()> press;
        std::function<void()> check;
    };
    auto* analytics = NorrikPlugin::PluginManager::Instance(*engine_)->analytics();
    // The steps run in order on one corner and build on each other. Volumes start at 100 and move
    // by 10: three presses take the music to 70, five take the effects to 50, and the later louder
    // press brings those to 60.
    const Step steps[] = {
        {"music quieter x3",
         [&] {
             for (int k = 0; k < 3; ++k) corner.MusicQuieter();
         },
         [&] {
             EXPECT_EQ(stored(parent_settings::kMusicVolume), 70);
             EXPECT_FLOAT_EQ(engine_->audioLevels().music, 0.7f);
             EXPECT_EQ(label("MusicValue"), "70 %");
         }},
        {"effects quieter x5",
         [&] {
             for (int k = 0; k < 5; ++k) corner.EffectsQuieter();
         },
         [&] {
             EXPECT_EQ(stored(parent_settings::kEffectsVolume), 50);
             EXPECT_FLOAT_EQ(engine_->audioLevels().effects, 0.5f);
             EXPECT_FLOAT_EQ(engine_->audioLevels().music, 0.7f);
         }},
        {"effects louder", [&] { corner.EffectsLouder(); },
         [&] { EXPECT_EQ(stored(parent_settings::kEffectsVolume), 60); }},
        {"statistics off", [&] { corner.ToggleStatistics(); },
         [&] {
             EXPECT_FALSE(analytics->reportingEnabled());
             EXPECT_EQ(stored(NorrikPlugin::Analytics::AnalyticsManager::kReportingSetting), 0);
             EXPECT_EQ(label("StatisticsValue"), "Off");
         }},
        {"more apps off", [&] { corner.ToggleMoreApps(); },
         [&] {
             // The stored value is an opt-out, so it is turned round: 1 means the other apps are
             // not shown.
             EXPECT_EQ(stored(parent_settings::kMoreAppsOptOut), 1);
             EXPECT_EQ(label("MoreAppsValue"), "Off");
         }},
        {"play time 20", [&] { corner.SetPlayLimit(20); },
         [&] {
             EXPECT_EQ(stored(parent_settings::kPlayLimit), 20);
             // The choice is stored in minutes, while the clock works in seconds: 20 x 60 = 1200.
             EXPECT_EQ(PlayClock::limitSeconds(*engine_), 1200.0);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.press();
        s.check();
    }

    // A relaunch reads them all back, volumes applied before the first scene.
    launch("SelectionScreen");
    // Checked before the corner is opened again, so the levels must come from the launch itself.
    // The 0.6 is the effects volume after its last step up.
    EXPECT_EQ(engine_->audioLevels(), (engine::audio::AudioLevels{0.7f, 0.6f}));
    EXPECT_FALSE(parent_settings::statisticsOn(*engine_));
    EXPECT_FALSE(parent_settings::moreAppsShown(*engine_));
    EXPECT_EQ(parent_settings::playLimitMinutes(*engine_), 20);
    openCorner();
    EXPECT_EQ(label("MusicValue"), "70 %");
    EXPECT_EQ(label("EffectsValue"), "60 %");
    EXPECT_EQ(label("StatisticsValue"), "Off");
}

TEST_F(ParentsCornerTest, VolumesStopAtSilenceAndFullAndStrayValuesAreHeld) {
    launch("Home");
    ParentsCorner& corner = openCorner();
    // The volume is already at 100, so these presses must have no effect.
    for (int k = 0; k < 3; ++k) corner.MusicLouder();
    EXPECT_EQ(parent_settings::musicVolume(*engine_), 100);
    // Twelve steps of 10 would come to -20; the volume has to stop at 0.
    for (int k = 0; k < 12; ++k) corner.MusicQuieter();
    EXPECT_EQ(parent_settings::musicVolume(*engine_), 0);
    EXPECT_FLOAT_EQ(engine_->audioLevels().music, 0.f);
    EXPECT_EQ(label("MusicValue"), "0 %");

    // A settings file edited by hand: out-of-range values count as the nearest allowed.
    engine_->settings().setInt(parent_settings::kEffectsVolume, 250);
    engine_->settings().setInt(parent_settings::kPlayLimit, -5);
    EXPECT_EQ(parent_settings::effectsVolume(*engine_), 100);
    EXPECT_EQ(parent_settings::playLimitMinutes(*engine_), 0);
    // A limit that is too large is not held at the longest choice but reads as 0, the value with
    // which the limit is never reached.
    engine_->settings().setInt(parent_settings::kPlayLimit, 100000);
    EXPECT_EQ(parent_settings::playLimitMinutes(*engine_), 0);
}

TEST_F(ParentsCornerTest, PlayTimeOffersItsChoicesAndANewLimitCountsFromNow) {
    launch("Home");
    ParentsCorner& corner = openCorner();
    // Builds up some played time first; without it the 0 expected after the new limit would prove
    // nothing.
    runFor(2.f);
    corner.SetPlayLimit(10);
    EXPECT_NEAR(PlayClock::playedSeconds(*engine_), 0.0, 1e-9);
    {
        engine::LogCapture log;
        // 15 is not among the choices: the call is logged and the stored 10 stays.
        corner.SetPlayLimit(15);
        EXPECT_TRUE(log.contains("no play-time choice of 15 minutes"));
    }
    EXPECT_EQ(parent_settings::playLimitMinutes(*engine_), 10);
    corner.SetPlayLimit(0);
    EXPECT_EQ(parent_settings::playLimitMinutes(*engine_), 0);
    EXPECT_FALSE(PlayClock::limitReached(*engine_));
}

TEST_F(ParentsCornerTest, ThePrivacyNoteIsPagedInTheAppAndDoneLeadsBack) {
    launch("Home");
    ParentsCorner& corner = openCorner();
    const auto lines = ParentsCorner::privacyLines(*engine_);
    // More lines than fit on one page are needed for the paging checks below, which expect two
    // pages.
    ASSERT_GT(lines.size(), static_cast<std::size_t>(ParentsCorner::kPrivacyLinesPerPage));
    corner.ShowPrivacy();
    EXPECT_TRUE(engine_->find("PrivacyPage") != nullptr);
    EXPECT_EQ(engine_->find("MainPage"), nullptr);
    EXPECT_EQ(label("PrivacyLine0"), lines[0]);
    EXPECT_EQ(label("PrivacyPageNumber"), "1 / 2");
    EXPECT_EQ(engine_->find("PrivacyPrevious"), nullptr);
    corner.PrivacyNext();
    // The second page starts with the line right after those of the first, so no line is skipped
    // or shown twice.
    EXPECT_EQ(label("PrivacyLine0"), lines[ParentsCorner::kPrivacyLinesPerPage]);
    EXPECT_EQ(label("PrivacyPageNumber"), "2 / 2");
    EXPECT_EQ(engine_->find("PrivacyNext"), nullptr);
    // At either end the button is absent from the page. Calling the method anyway must leave the
    // page number alone.
    corner.PrivacyNext();  // already the last page
    EXPECT_EQ(corner.privacyPage(), 1);
    corner.PrivacyPrevious();
    EXPECT_EQ(corner.privacyPage(), 0);
    corner.ShowSettings();
    EXPECT_NE(engine_->find("MainPage"), nullptr);
    EXPECT_EQ(engine_->find("PrivacyPage"), nullptr);

    // "Done" (and the cross) close the corner; the screen under it is as it was.
    engine::GameObject* done = engine_->find("DoneButton");
    ASSERT_NE(done, nullptr);
    tap(*done);
    engine_->step();
    EXPECT_EQ(engine_->findComponent<ParentsCorner>(), nullptr);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Home");
}

// The shipped table has every text of the corner in each of its languages, its English the
// same as the corner's own (which shows when no table is read).
TEST(ParentsCornerTexts, EveryTextInEveryLanguageOfTheTable) {
    const std::string table = tk_test::readFile(std::filesystem::path(TK_SOURCE_DIR) /
                                                "content/Localization/NorrikTexts.csv");
    // Loaders that give no font and no picture: the test concerns the texts, and the table has to
    // be usable without either.
    const NorrikPlugin::Localization::CSV::Resources none{
        [](const std::string&) {
            return std::shared_ptr<const NorrikPlugin::Localization::CSV::Font>();
        },
        [](const std::string&) -> const engine::Sprite* { return nullptr; }};
    for (const char* language : {"English", "French", "German", "Spanish"}) {
        SCOPED_TRACE(language);
        NorrikPlugin::Localization::CSV::LocalizationManager texts(table, language, none);
        ASSERT_TRUE(texts.isReady());
        // Goes through the corner's own list, so a text added there without a row in the table
        // fails here, once for each language.
        for (const auto& [key, english] : ParentsCorner::texts()) {
            // The fallback tells a missing key from one whose text is empty; both are failures.
            const std::string text = texts.GetText(key, "<missing>");
            EXPECT_NE(text, "<missing>") << key;
            EXPECT_FALSE(text.empty()) << key;
            if (std::string(language) == "English") {
                EXPECT_EQ(text, english) << key;
            }
        }
    }
}

TEST_F(ParentsCornerTest, OnlyOneCornerIsOpenAtATime) {
    launch("Home");
    ParentsCorner* first = ParentsCorner::open(*engine_);
    ASSERT_NE(first, nullptr);
    // Asking again hands back the corner already open, the same object, instead of laying a second
    // one over it.
    EXPECT_EQ(ParentsCorner::open(*engine_), first);
}

}  // namespace
