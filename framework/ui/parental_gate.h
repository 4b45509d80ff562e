#pragma once
// The parental gate: a panel that stands between a child and an action meant for adults. It
// shows a question, takes an answer on digit buttons and, one second after the answer's length
// has been typed, reports to its opener whether the typed digits are the answer; then it removes
// itself and records the outcome. Cancelling reports false at once. The opener's handler is
// called once.
//
// The panel's other parts find the gate in their parents when they start: QuestionText and
// AnswerText hand it their labels, PGButton its digit (the name of the button's object). The
// opener sets `question`, `answer` and `handler` right after placing the panel, before its
// components start.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {
class Text;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

namespace NorrikPlugin::UI::Parentalgate {

class ParentalGate : public engine::Component {
  public:
    using Handler = std::function<void(bool passed)>;

    static constexpr float kAnswerDelay = 1.f;  // seconds between the last digit and the verdict

    engine::ComponentRef<engine::Text> answerText;    // echo of `typed`
    engine::ComponentRef<engine::Text> questionText;  // shows `question`
    std::string answer;                               // the expected digits; set by the opener
    std::string question;                             // set by the opener
    engine::ComponentRef<engine::Text> message;       // editor-set free message line
    std::string typed;
    Handler handler;

    static void reflect(engine::content::Fields<ParentalGate>& f);

    // Appends `num` and refreshes the echo; once `typed` is as long as `answer`, the verdict
    // follows kAnswerDelay later, on what has been typed by then.
    void ButtonPressed(const std::string& num);
    // Cancels: reports false, removes the panel, records "Canceled".
    void Exit();
    void SetAnswerText(engine::Text* text);
    void SetQuestionText(engine::Text* text);
    void SetMessageText(const std::string& msg);

    // True once the gate has reported (later verdicts and cancels are ignored).
    bool reported() const { return reported_; }

  private:
    void UpdateText();
    engine::Sequence ResultSequence();
    // Calls the handler, removes the panel and records the feedback; only the first time.
    void report(bool passed, const char* feedback);

    bool reported_ = false;
};

}  // namespace NorrikPlugin::UI::Parentalgate
