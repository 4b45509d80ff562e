/*
 * Collects the typed digits, compares them with the answer after a short wait and reports a single
 * outcome. Presses grow `typed` and start the verdict sequence once the length is reached. Verdict
 * and cancel both end in report(), where `reported_` lets the first one through.
 */
#include "framework/ui/parental_gate.h"

#include <utility>

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin::UI::Parentalgate {

namespace {

engine::ComponentRef<engine::Text> refTo(engine::Text* text) {
    if (text == nullptr) return {};
    return {text->gameObject().ref(), text};
}

}  // namespace

void ParentalGate::reflect(engine::content::Fields<ParentalGate>& f) {
    f.field("message", &ParentalGate::message);
    f.operation("Exit", &ParentalGate::Exit);
    f.operation("ButtonPressed", &ParentalGate::ButtonPressed);
    f.operation("SetMessageText", &ParentalGate::SetMessageText);
}

void ParentalGate::ButtonPressed(const std::string& num) {
    if (reported_) return;
    typed += num;
    UpdateText();
    // Presses during the wait still count: for the answer "08", typing "0", "8", "1" compares
    // "081" and fails. The extra press starts a second sequence, whose report is ignored.
    if (typed.size() >= answer.size()) startSequence(ResultSequence());
}

engine::Sequence ParentalGate::ResultSequence() {
    co_await engine::WaitSeconds{kAnswerDelay};
    const bool passed = typed == answer;
    report(passed, passed ? "Pass" : "Fail");
}

void ParentalGate::Exit() {
    report(false, "Canceled");
}

void ParentalGate::report(bool passed, const char* feedback) {
    if (reported_) return;
    // Set before the handler runs, so a handler that calls Exit() cannot report a second time.
    reported_ = true;
    // The handler may open another gate; this one goes at the end of the frame either way.
    if (handler) handler(passed);
    engine().destroy(gameObject());
    if (PluginManager* plugin = PluginManager::Instance(engine())) {
        if (Analytics::AnalyticsManager* analytics = plugin->analytics()) {
            analytics->LogEvent("Parental_Gate", {"Feedback", feedback});
        }
    }
}

void ParentalGate::SetAnswerText(engine::Text* text) {
    answerText = refTo(text);
    // Refreshed at once, because a digit can be pressed before the label has been handed over.
    UpdateText();
}

void ParentalGate::SetQuestionText(engine::Text* text) {
    questionText = refTo(text);
    if (engine::Text* t = questionText.get()) t->text = question;
}

void ParentalGate::SetMessageText(const std::string& msg) {
    if (engine::Text* t = message.get()) t->text = msg;
}

void ParentalGate::UpdateText() {
    // Shown as typed, not masked: the adult sees what the keys did.
    if (engine::Text* t = answerText.get()) t->text = typed;
}

}  // namespace NorrikPlugin::UI::Parentalgate
