// The rate-us dialog on its shipped template: the easing, the entry, the pictures, the
// captions and the two results; rate now reaches the store only through the parental gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dialog_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/parental_gate.h"
#include "framework/ui/rate_us_dialog.h"

using NorrikPlugin::UI::Parentalgate::ParentalGate;
using NorrikPlugin::UI::RateUs::RateUsDialog;

namespace {

TEST(RateUsEasing, EaseOutElasticValues) {
    struct Row {
        float value, expected;
    };
    // The three middle rows agree with the usual elastic curve, 1 + 0.5 * 2^(-10v) * sin((v -
    // 0.075) * 2pi / 0.3). At v = 0.1 the sine is 0.5 and the power is 0.5, which gives 1 + 0.125
    // = 1.125. At 0.3 the sine is -1 and the power is 0.125, which gives 0.9375, so the curve dips
    // below its end value.
    const std::vector<Row> rows = {
        {0.f, 0.5f}, {1.f, 1.f}, {0.1f, 1.125f}, {0.2f, 1.0625f}, {0.3f, 0.9375f}};
    for (const Row& r : rows) {
        const float got = RateUsDialog::EaseOutElastic(0.5f, 1.f, r.value);
        // Compared exactly, without a tolerance, so even a rearranged formula that rounds
        // differently will fail here.
        EXPECT_EQ(got, r.expected) << "at " << r.value;
    }
    // The ends are returned as given, bit for bit.
    EXPECT_EQ(RateUsDialog::EaseOutElastic(0.5f, 1.f, 0.f), 0.5f);
    EXPECT_EQ(RateUsDialog::EaseOutElastic(0.5f, 1.f, 1.f), 1.f);
}

class RateUsTest : public tk_test::DialogTest {
  protected:
    // Each answer is appended to the fixture's list, so a test can see a missing or repeated
    // callback as well as its value.
    RateUsDialog* open() {
        RateUsDialog* d = ui().ShowRateUsDialog([this](bool r) { results_.push_back(r); });
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Gives null when the button is missing. A button that does exist must have a "Caption" child,
    // because that child is used without a check.
    static engine::Text* label(engine::GameObject& root, const std::string& button) {
        engine::GameObject* o = under(root, button);
        return o != nullptr ? under(*o, "Caption")->getComponent<engine::Text>() : nullptr;
    }
    // Null can mean that the object is missing or that its image has no sprite. An object that is
    // found must carry an Image component.
    static const engine::Sprite* picture(engine::GameObject& root, const std::string& name) {
        engine::GameObject* o = under(root, name);
        return o != nullptr ? o->getComponent<engine::Image>()->sprite : nullptr;
    }
    std::vector<bool> results_;
};

TEST_F(RateUsTest, EntryScalesElasticallyOverFiftyTwoFrames) {
    start();
    RateUsDialog* d = open();
    ASSERT_NE(d, nullptr);
    // The animation scales the inner "Dialog" object that this member refers to, so that is the
    // transform to sample, not the root of the template.
    engine::GameObject* target = d->rateUsDialog.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), "Dialog");
    std::vector<float> scales;
    // Sixty samples reach past the end of the entry, so the list also shows that the scale stays
    // at 1 afterwards.
    for (int frame = 0; frame < 60; ++frame) {
        engine().step();
        scales.push_back(target->transform().localScale().x);
    }
    // The first frame shows the start value itself, before the curve has moved.
    EXPECT_EQ(scales.front(), 0.5f);
    // Looks for exactly 1. The curve swings above and below 1 on its way, but such a crossing
    // counts only if a sample lands on the value itself. The index starts at 0, so 51 is the 52nd
    // frame.
    const auto firstOne = std::find(scales.begin(), scales.end(), 1.f) - scales.begin();
    EXPECT_EQ(firstOne, 51) << "the 52nd frame sets 1 exactly";
    EXPECT_TRUE(
        std::all_of(scales.begin() + firstOne, scales.end(), [](float s) { return s == 1.f; }));
    const float peak = *std::max_element(scales.begin(), scales.end());
    // The curve gives 1.125 at 0.1 and 1.0625 at 0.2, with its top between them at about 1.187.
    // The limits leave room for frames that do not land on the top, yet still reject an entry
    // without overshoot.
    EXPECT_GT(peak, 1.15f);
    EXPECT_LT(peak, 1.2f);
    EXPECT_EQ(target->transform().localScale().y, 1.f);
}

TEST_F(RateUsTest, CaptionsWithoutATableAndPicturesFromThePackage) {
    start();
    RateUsDialog* d = open();
    ASSERT_NE(d, nullptr);
    engine::GameObject& root = d->gameObject();
    // Captions are read before the first step and must already be set, with the default texts
    // since there is no table. The pictures are checked only after a step.
    EXPECT_EQ(label(root, "Ok")->text, "Ok");
    EXPECT_EQ(label(root, "Later")->text, "Later");
    engine().step();
    struct Row {
        const char* object;
        const char* file;
    };
    for (const Row r : {Row{"Background", "art/rateus_background.svg"},
                        Row{"Ok", "art/rateus_rate.svg"}, Row{"Later", "art/rateus_later.svg"}}) {
        SCOPED_TRACE(r.object);
        const engine::Sprite* s = picture(root, r.object);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->file, r.file);
        // Compares addresses: the sprite shown must be a new object made from the picture file,
        // not the one the content library holds under that name.
        EXPECT_NE(s, engine().content()->findSprite(s->name)) << "made from the picture";
        EXPECT_EQ(s->pivot, engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(s->pixelsPerUnit, 100.f);
    }
}

TEST_F(RateUsTest, AMissingPictureStopsTheChainAndNothingIsApplied) {
    std::string assets = shipped("assets.json");
    // The quotes are part of the search text, so a longer key that merely begins this way does not
    // match. If the key were absent, replace would throw and the test would fail instead of
    // passing for the wrong reason.
    const std::string key = "\"RateUsAssets/rate\"";
    assets.replace(assets.find(key), key.size(), "\"RateUsAssets/rate_gone\"");
    tk_test::writeFile(content_ / "assets.json", assets);
    // The template itself names no picture for "Ok" then.
    auto tmpl = nlohmann::json::parse(shipped("templates/RateUs.json"));
    // Relies on the shipped template keeping the parent of the buttons as the second child of the
    // root. Reordering that file means changing this index.
    for (auto& child : tmpl["children"][1]["children"]) {
        if (child["name"] != "Ok") continue;
        for (auto& c : child["components"]) {
            if (c["type"] == "Image") c["sprite"] = nullptr;
        }
    }
    tk_test::writeFile(content_ / "templates" / "RateUs.json", tmpl.dump());
    // The engine is started after both files have been rewritten, so it reads the altered content.
    start();
    RateUsDialog* d = open();
    ASSERT_NE(d, nullptr);
    engine().step();
    // The pictures are fetched one after another: the background arrives, the rate picture fails,
    // and the later picture is not attempted even though its file is there.
    EXPECT_NE(d->bg, nullptr);
    EXPECT_EQ(d->okBtn, nullptr);
    EXPECT_EQ(d->laterBtn, nullptr);
    // The template's own pictures stay.
    const auto* content = engine().content();
    // The background was fetched but not applied, so pictures are put in place only once the whole
    // chain has succeeded. The sprite is still the library's own object.
    EXPECT_EQ(picture(d->gameObject(), "Background"),
              content->findSprite("RateUsAssets/background"));
    EXPECT_EQ(picture(d->gameObject(), "Later"), content->findSprite("RateUsAssets/later"));
    EXPECT_EQ(picture(d->gameObject(), "Ok"), nullptr) << "its picture is gone from the package";
}

TEST_F(RateUsTest, APictureNestedTwoLevelsDeepIsFound) {
    // A minimal template with just one of the three pictured objects, placed below "A" and "B".
    // The search must go down through levels with other names, and the missing "Background" and
    // "Later" objects must not stop "Ok" from getting its picture.
    tk_test::writeFile(content_ / "templates" / "RateUs.json", R"({"name": "RateUs",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "RateUsDialog"}],
      "children": [{"name": "A", "components": [{"type": "RectTransform"}],
        "children": [{"name": "B", "components": [{"type": "RectTransform"}],
          "children": [{"name": "Ok", "components": [{"type": "RectTransform"},
                                                     {"type": "Image"}]}]}]}]})");
    start();
    RateUsDialog* d = open();
    ASSERT_NE(d, nullptr);
    engine().step();
    const engine::Sprite* s = picture(d->gameObject(), "Ok");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->file, "art/rateus_rate.svg");
}

TEST_F(RateUsTest, ButtonsReportOnceAndRemoveTheDialog) {
    struct Row {
        const char* button;
        bool result;
        const char* feedback;
    };
    start();
    for (const Row r : {Row{"Later", false, "Later"}, Row{"Ok", true, "Rate Now"}}) {
        SCOPED_TRACE(r.button);
        // The dialog is opened once per row on the same engine, so answers and events from the
        // previous row have to be cleared.
        results_.clear();
        events_.clear();
        RateUsDialog* d = open();
        ASSERT_NE(d, nullptr);
        engine::GameObject& root = d->gameObject();
        // Pressing this early shows that the buttons do not wait for the entry animation to
        // finish.
        runFor(0.2f);  // during the entry
        click(root, r.button);
        // The dialog may still exist at this point, so it has to ignore the second press itself.
        // The checks below expect exactly one answer and one event.
        click(root, r.button);  // a second press in the same frame
        runFor(0.2f);
        EXPECT_EQ(results_, std::vector<bool>{r.result});
        EXPECT_EQ(feedback("Rate_Us", "feedback"), std::vector<std::string>{r.feedback});
        EXPECT_EQ(alive("RateUs(Clone)"), 0);
    }
}

TEST_F(RateUsTest, RateNowOpensTheStoreOnlyThroughAPassedGate) {
    struct Row {
        const char* name;
        const char* button;  // on the rate-us dialog
        bool answerRight;    // on the gate, when there is one
        bool gate;
        bool opened;
    };
    const std::vector<Row> rows = {
        {"later: no gate, nothing opened", "Later", false, false, false},
        {"rate now, wrong answer: nothing opened", "Ok", false, true, false},
        {"rate now, right answer: the store page", "Ok", true, true, true},
    };
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts each row with an empty list of opened addresses, so whatever is found at the end
        // belongs to this row.
        urls_ = engine::NullUrlOpener();
        ui().RateThroughGate("https://store.example/app");
        engine().step();
        engine::GameObject* dialog = engine().find("RateUs(Clone)");
        ASSERT_NE(dialog, nullptr);
        click(*dialog, r.button);
        runFor(0.1f);  // the gate waits a moment before it asks
        engine::GameObject* panel = engine().find("ParentalGate(Clone)");
        // "Later" must not bring up a gate at all, while "Ok" must bring one up whether or not it
        // is then answered correctly.
        EXPECT_EQ(panel != nullptr, r.gate);
        EXPECT_TRUE(urls_.opened().empty()) << "not before the gate has spoken";
        if (panel != nullptr) {
            ParentalGate* gate = panel->getComponent<ParentalGate>();
            // No product of two operands of 1 ... 9 is 99.
            const std::string typed = r.answerRight ? gate->answer : std::string("99");
            // The number keys are objects named after their digit, so an answer such as "08" is
            // entered as a press on "0" and then on "8".
            for (char c : typed) click(*panel, std::string(1, c));
            // Leaves the gate time to judge the answer, report it and close. By the end no panel
            // may remain, whichever answer was given.
            runFor(1.2f);
        }
        EXPECT_EQ(urls_.opened(), r.opened ? std::vector<std::string>{"https://store.example/app"}
                                           : std::vector<std::string>{});
        EXPECT_EQ(alive("ParentalGate(Clone)"), 0);
    }
}

TEST_F(RateUsTest, TheOwnStorePageIsTheDefault) {
    start();
    // Called without an address, so the one expected at the end must come from the default.
    ui().RateThroughGate();
    engine().step();
    click(*engine().find("RateUs(Clone)"), "Ok");
    runFor(0.1f);
    engine::GameObject* panel = engine().find("ParentalGate(Clone)");
    ASSERT_NE(panel, nullptr);
    // Reads the answer from the gate itself, because the test does not choose the numbers that are
    // asked.
    for (char c : panel->getComponent<ParentalGate>()->answer) click(*panel, std::string(1, c));
    runFor(1.2f);
    EXPECT_EQ(urls_.opened(), std::vector<std::string>{"market://details?id=com.tiddlekin.train"});
}

// The one way out: nothing is asked before the short wait, nothing opens before the right
// answer, and a wrong answer or a cancel opens nothing and tells the caller.
TEST_F(RateUsTest, OpeningThroughTheGateWaitsThenOpensOnlyOnTheRightAnswer) {
    struct Row {
        const char* name;
        const char* typed;  // "" for the right answer, "cancel" for the cancel key
        bool opened;
    };
    const std::vector<Row> rows = {
        {"right answer", "", true},
        {"wrong answer", "99", false},
        {"cancel", "cancel", false},
    };
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        urls_ = engine::NullUrlOpener();
        // Declared inside the loop, so each row counts from zero. The callback holds it by
        // reference and has to run before the row ends.
        int declined = 0;
        ui().OpenThroughGate("https://store.example/other", [&] { ++declined; });
        engine().step();
        // One frame is too early for the panel, and a further 0.1 seconds is enough. A change to
        // the wait must stay between these two points.
        EXPECT_EQ(engine().find("ParentalGate(Clone)"), nullptr) << "asked too soon";
        runFor(0.1f);
        engine::GameObject* panel = engine().find("ParentalGate(Clone)");
        ASSERT_NE(panel, nullptr);
        ParentalGate* gate = panel->getComponent<ParentalGate>();
        // The right answer is known only once the gate exists, so the row holds an empty text and
        // the real value is filled in here.
        const std::string typed = *r.typed == '\0' ? gate->answer : std::string(r.typed);
        if (typed == "cancel") {
            // Cancelling is a single press on a named button, while the other rows are typed digit
            // by digit.
            click(*panel, "Cancel");
        } else {
            for (char c : typed) click(*panel, std::string(1, c));
        }
        runFor(1.2f);
        EXPECT_EQ(urls_.opened(), r.opened ? std::vector<std::string>{"https://store.example/other"}
                                           : std::vector<std::string>{});
        // The callback reports refusal alone: once for a wrong answer, once for a cancel, and not
        // at all when the address was opened.
        EXPECT_EQ(declined, r.opened ? 0 : 1);
    }
}

}  // namespace
