/*
 * Converts untrusted feed text to numbers and shortens it for logs. Both parsers trim blanks, drop
 * a leading plus, and return nothing unless the rest is consumed completely.
 */
#include "framework/moreapps/feed_values.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace NorrikPlugin::MoreApps {
namespace {

std::string_view trimmed(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

std::optional<std::int64_t> parseWholeInteger(std::string_view text) {
    text = trimmed(text);
    // from_chars takes a minus sign but not a plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "12px", which from_chars would read as 12; a value too large for 64
    // bits arrives as an error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseWholeNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Read with the classic locale, whatever the process's: "0.25" everywhere. (Android's
    // standard library has no floating-point from_chars.)
    if (text.empty()) return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> std::noskipws >> value;
    // The stream stops at the first character it cannot use, so "0.5x" leaves "x" for peek to
    // find.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Counts bytes, and the dots come on top: a cut text is max + 3 long, 83 with the default.
std::string clipped(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "...";
}

}  // namespace NorrikPlugin::MoreApps
