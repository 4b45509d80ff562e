/*
 * Builds the multiplication question and the answer expected for it. Both operands are first
 * brought into 1 to 9, then put as words into the localized sentence, while their product becomes
 * the digit string.
 */
#include "framework/ui/parental_question.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "framework/localization/localization_manager.h"

namespace NorrikPlugin::UI::Parentalgate {

namespace {

constexpr std::array<const char*, 10> kNumberWords = {"zero", "one", "two",   "three", "four",
                                                      "five", "six", "seven", "eight", "nine"};

int fold(int n) {
    if (n >= 1 && n <= 9) return n;
    // Widened to long long because the absolute value of the smallest int does not fit an int. For
    // example, 12 gives 1 + 12 % 9 = 4, and 0 gives 1.
    const int folded = 1 + static_cast<int>(std::llabs(static_cast<long long>(n)) % 9);
    engine::Log::warning("parental question: operand " + std::to_string(n) +
                         " is not 1 to 9; asking " + std::to_string(folded));
    return folded;
}

std::string text(const Localization::CSV::LocalizationManager* texts, const std::string& id,
                 std::string def) {
    return texts != nullptr ? texts->GetText(id, std::move(def)) : def;
}

std::string word(const Localization::CSV::LocalizationManager* texts, int n) {
    return text(texts, "num_" + std::to_string(n), kNumberWords[static_cast<std::size_t>(n)]);
}

void replaceAll(std::string& s, std::string_view what, const std::string& with) {
    // The search resumes behind the inserted text, so a word that itself contains the placeholder
    // cannot make this loop endless.
    for (std::size_t at = s.find(what); at != std::string::npos;
         at = s.find(what, at + with.size())) {
        s.replace(at, what.size(), with);
    }
}

}  // namespace

ParentalQuestion makeParentalQuestion(int num1, int num2,
                                      const Localization::CSV::LocalizationManager* texts) {
    ParentalQuestion q;
    q.num1 = fold(num1);
    q.num2 = fold(num2);
    q.question = text(texts, "pg_question", "What is {0} times {1}?");
    replaceAll(q.question, "{0}", word(texts, q.num1));
    replaceAll(q.question, "{1}", word(texts, q.num2));
    char digits[8];
    // 4 times 2 gives "08"; the largest product, 9 times 9 = 81, still fits two digits.
    std::snprintf(digits, sizeof digits, "%02d", q.num1 * q.num2);
    q.answer = digits;
    return q;
}

}  // namespace NorrikPlugin::UI::Parentalgate
