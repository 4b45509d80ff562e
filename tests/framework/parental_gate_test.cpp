// The parental gate on its shipped template: the verdict one second after the answer's length,
// cancelling, the echo, the localised question, and a toddler tapping anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_manager.h"
#include "framework/ui/parental_gate.h"
#include "framework/ui/parental_question.h"

using NorrikPlugin::UI::Parentalgate::makeParentalQuestion;
using NorrikPlugin::UI::Parentalgate::ParentalGate;

namespace {

// Adds a record of verdicts to the shared dialog fixture. Every call of the handler is kept, so a
// gate that reported twice would show up as two entries.
class ParentalGateTest : public tk_test::DialogTest {
  protected:
    // Opens a gate asking num1 x num2, its handler recording every call.
    ParentalGate* open(int num1, int num2) {
        ParentalGate* gate =
            ui().showParentalDialog(num1, num2, [this](bool ok) { results_.push_back(ok); });
        // A failed EXPECT does not stop the caller, so the tests check the pointer again with
        // ASSERT before using it.
        EXPECT_NE(gate, nullptr);
        return gate;
    }
    std::string echo(ParentalGate& gate) {
        engine::GameObject* o = under(gate.gameObject(), "Answer");
        return o != nullptr ? o->getComponent<engine::Text>()->text : "<none>";
    }
    std::vector<bool> results_;
};

// One press of a digit, `after` seconds after the one before.
struct Press {
    float after;
    const char* digit;
};

// One row is a timeline: the presses, perhaps a cancel, a quiet stretch, then two more seconds in
// which the verdict has to arrive.
struct GateCase {
    const char* name;
    int num1, num2;      // the question asked
    const char* answer;  // set over the question's own answer when not null
    std::vector<Press> presses;
    bool cancel;  // Exit after the presses
    float quiet;  // seconds after the last press still without a verdict
    // No value means that the gate must stay open without reporting.
    std::optional<bool> result;
    // Read only when result has a value, so it may be null in the row that has none.
    const char* feedback;
};

TEST_F(ParentalGateTest, CasesReportOnceAfterOneSecond) {
    // The second counts from the press that completes the answer's length. With 3 x 4 = 12, typing
    // "1" and "2" leaves 0.95 s of silence. When a "3" follows 0.5 s after the "2", only 0.45 s
    // more may be quiet, because 0.5 + 0.45 is again 0.95 s. The third digit turns a right answer
    // into a wrong one.
    const std::vector<GateCase> cases = {
        {"right answer passes",
         3,
         4,
         nullptr,
         {{0.f, "1"}, {0.3f, "2"}},
         false,
         0.95f,
         true,
         "Pass"},
        {"digits swapped fail",
         3,
         4,
         nullptr,
         {{0.f, "2"}, {0.3f, "1"}},
         false,
         0.95f,
         false,
         "Fail"},
        {"a third digit within the second fails",
         3,
         4,
         nullptr,
         {{0.f, "1"}, {0.2f, "2"}, {0.5f, "3"}},
         false,
         0.45f,
         false,
         "Fail"},
        {"a one-digit answer is judged from its first press",
         1,
         1,
         "7",
         {{0.f, "7"}},
         false,
         0.95f,
         true,
         "Pass"},
        {"cancel before any press", 3, 4, nullptr, {}, true, 0.f, false, "Canceled"},
        {"cancel after one digit", 3, 4, nullptr, {{0.f, "1"}}, true, 0.f, false, "Canceled"},
        {"leading zero passes",
         4,
         2,
         nullptr,
         {{0.f, "0"}, {0.4f, "8"}},
         false,
         0.95f,
         true,
         "Pass"},
        {"one digit of two never ends the gate",
         3,
         4,
         nullptr,
         {{0.f, "1"}},
         false,
         0.f,
         std::nullopt,
         nullptr},
    };
    start();
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one running engine, and the checks below compare complete lists, so the
        // records of the row before must go.
        results_.clear();
        events_.clear();
        ParentalGate* gate = open(c.num1, c.num2);
        ASSERT_NE(gate, nullptr);
        // The length of the answer decides when the gate judges, so a one-character answer needs a
        // single press.
        if (c.answer != nullptr) gate->answer = c.answer;
        engine::GameObject& panel = gate->gameObject();
        engine().step();
        for (const Press& p : c.presses) {
            runFor(p.after);
            click(panel, p.digit);
        }
        if (c.cancel) click(panel, "Cancel");
        // Stops just short of the full second, to show that a verdict does not come early.
        if (c.quiet > 0.f) {
            runFor(c.quiet);
            EXPECT_TRUE(results_.empty()) << "no verdict before the second is up";
        }
        // Long enough for the verdict, for the panel to go away, and for a mistaken second report
        // to be noticed.
        runFor(2.f);
        if (c.result) {
            // Comparing the whole vector checks the value and also that the handler ran exactly
            // once.
            EXPECT_EQ(results_, std::vector<bool>{*c.result});
            EXPECT_EQ(feedback("Parental_Gate", "Feedback"), std::vector<std::string>{c.feedback});
            EXPECT_EQ(alive("ParentalGate(Clone)"), 0);
        } else {
            EXPECT_TRUE(results_.empty());
            EXPECT_TRUE(feedback("Parental_Gate", "Feedback").empty());
            EXPECT_EQ(alive("ParentalGate(Clone)"), 1);
            // This gate never closes by itself. It is removed by hand so that it is not counted or
            // clicked in a later row.
            engine().destroy(panel);
            engine().step();
        }
    }
}

// 4 x 2 is 8, but the answer is the text "08". Typed digits are kept as text too; as a number, the
// leading zero would be lost and the lengths would not match.
TEST_F(ParentalGateTest, EchoShowsTheTypedDigitsWithTheirLeadingZero) {
    start();
    ParentalGate* gate = open(4, 2);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->answer, "08");
    engine().step();
    EXPECT_EQ(echo(*gate), "");
    click(gate->gameObject(), "0");
    EXPECT_EQ(echo(*gate), "0");
    engine().step();
    click(gate->gameObject(), "8");
    EXPECT_EQ(echo(*gate), "08");
}

// No engine step runs between opening and clicking, so presses must not depend on the components
// having started, and starting must not wipe what was typed. 2 x 3 gives "06".
TEST_F(ParentalGateTest, PressInThePanelsFirstFrameCounts) {
    start();
    ParentalGate* gate = open(2, 3);
    ASSERT_NE(gate, nullptr);
    // Before any of the panel's components has started.
    click(gate->gameObject(), "0");
    click(gate->gameObject(), "6");
    runFor(1.2f);
    EXPECT_EQ(results_, std::vector<bool>{true});
}

// The operands appear as words, not figures, and one step runs first to let the panel set its
// texts.
TEST_F(ParentalGateTest, QuestionIsShownInWordsAndHintAndTitleAreSet) {
    start();
    ParentalGate* gate = open(4, 2);
    ASSERT_NE(gate, nullptr);
    engine().step();
    engine::GameObject& panel = gate->gameObject();
    EXPECT_EQ(under(panel, "Question")->getComponent<engine::Text>()->text,
              "What is four times two?");
    EXPECT_EQ(under(panel, "Title")->getComponent<engine::Text>()->text, "For grown-ups");
    EXPECT_EQ(under(panel, "Message")->getComponent<engine::Text>()->text,
              "Type the answer with two digits");
}

TEST_F(ParentalGateTest, EveryDigitButtonTypesItsName) {
    start();
    ParentalGate* gate = open(1, 1);
    ASSERT_NE(gate, nullptr);
    gate->answer = "0123456789x";  // longer than the presses: no verdict
    // The ten clicks come without a frame between them, and each must still add its digit in
    // order.
    for (int d = 0; d < 10; ++d) click(gate->gameObject(), std::to_string(d));
    EXPECT_EQ(gate->typed, "0123456789");
}

// Runs the question maker alone, with the text table from the content folder and no panel.
TEST(ParentalQuestion, WordsInTheDeviceLanguageAndTwoDigitAnswers) {
    const std::string table = tk_test::readFile(std::filesystem::path(TK_SOURCE_DIR) /
                                                "content/Localization/NorrikTexts.csv");
    // The manager wants lookups for fonts and sprites. Only texts are tested here, so both find
    // nothing.
    const NorrikPlugin::Localization::CSV::Resources none{
        [](const std::string&) {
            return std::shared_ptr<const NorrikPlugin::Localization::CSV::Font>();
        },
        [](const std::string&) -> const engine::Sprite* { return nullptr; }};
    struct Row {
        const char* language;
        int num1, num2;
        const char* question;
        const char* answer;
    };
    // Answers below ten are padded to two digits: 1 x 5 gives "05", while 3 x 8 gives "24".
    const std::vector<Row> rows = {
        {"English", 4, 2, "What is four times two?", "08"},
        {"French", 3, 8, "Combien font trois fois huit ?", "24"},
        {"German", 1, 5, "Wie viel ist eins mal fünf?", "05"},
        {"Spanish", 4, 7, "¿Cuánto es cuatro por siete?", "28"},
        {"Japanese", 2, 2, "What is two times two?", "04"},  // not in the table: English
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language);
        // The language is given at construction, so each row needs a manager of its own.
        NorrikPlugin::Localization::CSV::LocalizationManager texts(table, r.language, none);
        ASSERT_TRUE(texts.isReady());
        const auto q = makeParentalQuestion(r.num1, r.num2, &texts);
        EXPECT_EQ(q.question, r.question);
        EXPECT_EQ(q.answer, r.answer);
    }
    // No table at all: the English defaults.
    EXPECT_EQ(makeParentalQuestion(9, 9, nullptr).question, "What is nine times nine?");
    EXPECT_EQ(makeParentalQuestion(9, 9, nullptr).answer, "81");
}

// 0 becomes 1 and 12 becomes 4, not 9, so 12 is not simply cut to the limit. The answer uses the
// changed operands: 1 x 4 gives "04". Negative and very large operands must also end in two
// digits.
TEST(ParentalQuestion, OperandsOutsideOneToNineAreFoldedWithAWarning) {
    engine::LogCapture log;
    const auto q = makeParentalQuestion(0, 12, nullptr);
    EXPECT_EQ(q.num1, 1);
    EXPECT_EQ(q.num2, 4);
    EXPECT_EQ(q.answer, "04");
    EXPECT_TRUE(log.anyAt(engine::LogLevel::Warning));
    EXPECT_EQ(makeParentalQuestion(-7, 100, nullptr).answer.size(), 2u);
}

// A toddler on gates opened again and again: taps anywhere on the screen, 0.1 to 0.8 s
// apart. A gate passes only when its two digits were the answer and nothing followed within
// the second, so of the gates that reached two digits at most about one in a hundred passes.
TEST_F(ParentalGateTest, RandomTappingPassesNoMoreThanChance) {
    start();
    // The fixed seed repeats the same taps on each run, so a failure can be reproduced.
    engine::Random taps(20261224);
    constexpr int kTaps = 100000;
    int gates = 0, passes = 0, fails = 0, cancels = 0, wrongPasses = 0;
    ParentalGate* gate = nullptr;
    bool closed = true;
    const auto openGate = [&] {
        closed = false;
        ++gates;
        // The handler uses the locals by reference and reads gate, so it relies on the report
        // coming after this call has returned and gate has been assigned.
        gate = ui().showParentalDialog(taps.range(1, 5), taps.range(1, 9), [&](bool ok) {
            closed = true;
            if (!ok) return;
            ++passes;
            // The gate is still there during its report: it passed on exactly its answer.
            if (gate->typed != gate->answer || gate->typed.size() != 2) ++wrongPasses;
        });
        ASSERT_NE(gate, nullptr);
    };
    const float w = static_cast<float>(engine().screenWidth());
    const float h = static_cast<float>(engine().screenHeight());
    for (int i = 0; i < kTaps; ++i) {
        if (closed) openGate();
        const engine::Vec2 at{taps.range(0.f, w), taps.range(0.f, h)};
        // Press and release go into separate frames at the same point, which makes one tap.
        engine().input().queue({engine::PointerPhase::Down, 0, at});
        engine().step(1.f / 60.f);
        engine().input().queue({engine::PointerPhase::Up, 0, at});
        // This single long step is the pause. With the short one above, at most about 0.82 s lies
        // between taps, so another tap comes before a gate's second is over, though it may miss
        // the buttons.
        engine().step(taps.range(0.1f, 0.8f));
    }
    // A failed and a cancelled gate both report false to the handler, so only the feedback label
    // tells them apart.
    for (const std::string& f : feedback("Parental_Gate", "Feedback")) {
        fails += f == "Fail" ? 1 : 0;
        cancels += f == "Canceled" ? 1 : 0;
    }
    const int tries = passes + fails;  // gates that reached two digits
    // One in a hundred plus four standard deviations of that count. With 10000 tries it is 100 + 4
    // x 9.95, about 140 passes.
    const double bound = tries * 0.01 + 4.0 * std::sqrt(tries * 0.01 * 0.99);
    std::printf(
        "random taps: %d, gates %d, reached two digits %d, passed %d, failed %d, "
        "cancelled %d; pass rate per two-digit try %.4f (bound %.1f passes)\n",
        kTaps, gates, tries, passes, fails, cancels,
        tries > 0 ? static_cast<double>(passes) / tries : 0.0, bound);
    EXPECT_EQ(wrongPasses, 0);
    // Without these two minimums, taps that hit nothing would meet the limit on passes with zero
    // tries.
    EXPECT_GT(tries, 1000) << "the taps reach the digit buttons";
    EXPECT_GT(cancels, 100) << "and the cancel control";
    EXPECT_LE(passes, bound);
}

}  // namespace
