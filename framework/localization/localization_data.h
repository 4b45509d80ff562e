#pragma once
// One language's block of a localisation table.
//
// The table is split into lines at line feeds and each line into cells at commas; there is no
// quoting, and a carriage return stays at the end of a line's last cell.
//   line 1:  a label, then each language's name followed by k - 1 empty cells
//   line 2:  k, then the k kind names ("Text", "Font", "Sprite", ...)
//   line 3+: a key, then one block of k cells per language in the order of line 1
// A language that line 1 does not name (or that matches the label) reads the first block.
// "Font" and "Sprite" cells name resources, looked up while the table is read; other kinds are
// text. A bad table (no kinds line, a count that is not an integer, a line with too few cells,
// a kind or a key given twice) throws TableError: a table is used whole or not at all.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets.h"
#include "framework/localization/font.h"

namespace NorrikPlugin::Localization::CSV {

class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value: text, a font, a sprite, or empty when the named font or sprite was not found.
using Value =
    std::variant<std::monostate, std::string, std::shared_ptr<const Font>, const engine::Sprite*>;

// Finds the fonts and sprites a table names; either may answer empty.
struct Resources {
    std::function<std::shared_ptr<const Font>(const std::string&)> font;
    std::function<const engine::Sprite*(const std::string&)> sprite;
};

// Splits at every `separator`; n separators give n + 1 pieces (empty ones included).
std::vector<std::string_view> splitCells(std::string_view text, char separator);

class LocalizationData {
  public:
    LocalizationData() = default;
    // Reads the block of `language` from the table's lines; throws TableError.
    LocalizationData(const std::vector<std::string_view>& lines, std::string_view language,
                     const Resources& resources);

    // kind -> key -> value
    std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>> data;

    // The value of `key` under `kind`; nullptr when there is none.
    const Value* find(std::string_view kind, std::string_view key) const;
};

}  // namespace NorrikPlugin::Localization::CSV
