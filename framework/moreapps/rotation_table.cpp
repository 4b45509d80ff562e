/*
 * Spreads the entries over a shuffled slot table in proportion to their priorities, then turns a
 * stored slot number back into the entry to show.
 */
#include "framework/moreapps/rotation_table.h"

#include <utility>

#include "engine/random.h"

namespace NorrikPlugin::MoreApps {

std::vector<std::int32_t> buildRotationTable(const std::vector<XmlContent>& entries,
                                             engine::Random& random) {
    std::vector<std::int32_t> table;
    for (const XmlContent& entry : entries) {
        // Priorities 3 and 1 give the slots 3, 3, 3, 1; a zero or negative priority adds none.
        for (std::int32_t i = 0; i < entry.priority; ++i) table.push_back(entry.priority);
    }
    const int n = static_cast<int>(table.size());
    for (int i = 0; i < n; ++i) {
        const int j = random.range(i, n);
        std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
    }
    return table;
}

RotationChoice chooseRotationEntry(const std::vector<XmlContent>& entries,
                                   const std::vector<std::int32_t>& table, int storedIndex) {
    RotationChoice choice;
    choice.index = storedIndex;
    if (storedIndex < 0 || static_cast<std::size_t>(storedIndex) >= table.size()) {
        choice.index = 0;
        choice.indexReset = true;
    }
    // Has to come before the lookup: an empty table has no slot 0 either, so the choice goes back
    // with indexReset set and no entry.
    if (table.empty()) return choice;
    const std::int32_t wanted = table[static_cast<std::size_t>(choice.index)];
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].priority == wanted) {
            choice.entry = k;
            break;
        }
    }
    return choice;
}

}  // namespace NorrikPlugin::MoreApps
