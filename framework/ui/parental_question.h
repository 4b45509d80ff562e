#pragma once
// The parental gate's question: "What is four times two?" with the operands in words, in the
// device's language, so that a child who cannot read cannot answer it; the answer is the
// product written with two digits ("08"), so that every answer takes two presses.
#include <string>

namespace NorrikPlugin::Localization::CSV {
class LocalizationManager;
}

namespace NorrikPlugin::UI::Parentalgate {

struct ParentalQuestion {
    std::string question;
    std::string answer;  // two digits
    int num1 = 1;        // the operands asked (after folding, see below)
    int num2 = 1;
};

// Operands outside 1 ... 9 are folded into it (1 + |n| mod 9, with a warning), which keeps the
// product within two digits. `texts` may be null (English defaults). Keys: "pg_question" (with
// "{0}" and "{1}" for the operands) and "num_1" ... "num_9".
ParentalQuestion makeParentalQuestion(int num1, int num2,
                                      const Localization::CSV::LocalizationManager* texts);

}  // namespace NorrikPlugin::UI::Parentalgate
