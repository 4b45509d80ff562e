#include "framework/localization/localization_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace NorrikPlugin::Localization::CSV {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The language's number among the non-empty cells of line 1 (the label is 0); -1 when absent.
int languageNumber(std::string_view header, std::string_view language) {
    // Names are compared in lower case, so "english" finds "English". Empty cells are not counted:
    // in "key,English,,German," German is number 2 although it stands in cell 3.
    const std::string wanted = lower(language);
    int number = 0;
    for (std::string_view cell : splitCells(header, ',')) {
        if (cell.empty()) continue;
        if (lower(cell) == wanted) return number;
        ++number;
    }
    return -1;
}

std::int64_t kindCount(std::string_view cell) {
    std::int64_t k = 0;
    const char* first = cell.data();
    const char* last = cell.data() + cell.size();
    // from_chars does not accept a leading plus sign, so it is stepped over by hand.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, k);
    // `end != last` refuses trailing characters, as in "3x", and `ec` catches a number too large
    // for 64 bits.
    if (cell.empty() || ec != std::errc() || end != last) {
        throw TableError("the kinds line must start with the number of kinds, got \"" +
                         std::string(cell) + "\"");
    }
    if (k < 0) throw TableError("the number of kinds is negative: " + std::string(cell));
    return k;
}

}  // namespace

// The pieces are views into `text`, which must outlive them. There is at least one piece even for
// empty text, so callers may read element 0 unchecked.
std::vector<std::string_view> splitCells(std::string_view text, char separator) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            cells.push_back(text.substr(start));
            return cells;
        }
        cells.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

LocalizationData::LocalizationData(const std::vector<std::string_view>& lines,
                                   std::string_view language, const Resources& resources) {
    if (lines.size() < 2) throw TableError("the table has no kinds line (line 2)");
    const int n = languageNumber(lines[0], language);

    const std::vector<std::string_view> kindCells = splitCells(lines[1], ',');
    const std::int64_t k = kindCount(kindCells[0]);
    // Cell 0 holds the count itself, so "2,Text,Font" has three cells and allows a k of at most 2.
    // Cells beyond the k names are ignored.
    if (static_cast<std::uint64_t>(k) >= kindCells.size()) {
        throw TableError("the kinds line names " + std::to_string(kindCells.size() - 1) +
                         " kinds, not " + std::to_string(k));
    }
    std::vector<std::string> kinds;
    for (std::int64_t j = 1; j <= k; ++j) {
        std::string kind(kindCells[static_cast<std::size_t>(j)]);
        // Each kind gets its map here even if no line fills it, so the lookup by kind further down
        // always succeeds.
        if (!data.emplace(kind, std::map<std::string, Value, std::less<>>()).second) {
            throw TableError("kind \"" + kind + "\" is named twice");
        }
        kinds.push_back(std::move(kind));
    }

    // k is below the number of cells of line 2, so this cannot overflow.
    const std::uint64_t start =
        static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(std::max(n - 1, 0)) + 1;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = splitCells(lines[i], ',');
        // Also passes over the empty piece after a final line feed, which would otherwise fail the
        // width check.
        if (cells[0].empty()) continue;
        if (cells.size() < start + static_cast<std::uint64_t>(k)) {
            throw TableError("line " + std::to_string(i + 1) + " has " +
                             std::to_string(cells.size()) + " cells; the block of \"" +
                             std::string(language) + "\" needs " + std::to_string(start + k));
        }
        const std::string key(cells[0]);
        for (std::size_t j = 0; j < kinds.size(); ++j) {
            const std::string cell(cells[start + j]);
            // An empty cell stores nothing, so find answers nullptr for it and the key may still
            // be filled for this kind by a later line.
            if (cell.empty()) continue;
            // Starts as monostate and stays so when the font or sprite is not found: the key then
            // exists, but without a usable value.
            Value value;
            if (kinds[j] == "Font") {
                if (auto font = resources.font ? resources.font(cell) : nullptr) value = font;
            } else if (kinds[j] == "Sprite") {
                if (auto sprite = resources.sprite ? resources.sprite(cell) : nullptr) {
                    value = sprite;
                }
            } else {
                value = cell;
            }
            auto& entries = data.find(kinds[j])->second;
            if (!entries.emplace(key, std::move(value)).second) {
                throw TableError("key \"" + key + "\" is given twice for kind \"" + kinds[j] +
                                 "\" (line " + std::to_string(i + 1) + ")");
            }
        }
    }
}

// The pointer refers into `data` and is valid only as long as this object lives and the entry is
// not removed.
const Value* LocalizationData::find(std::string_view kind, std::string_view key) const {
    auto entries = data.find(kind);
    if (entries == data.end()) return nullptr;
    auto it = entries->second.find(key);
    return it != entries->second.end() ? &it->second : nullptr;
}

}  // namespace NorrikPlugin::Localization::CSV
