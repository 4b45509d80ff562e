#pragma once
// The corner thumbnail's weighted rotation. Entry k of priority p fills p consecutive slots
// with the value p, entries in feed order; the table is then shuffled once per launch. The
// stored "index" walks the table one slot per tap; a slot shows the first entry whose priority
// equals its value, so entries sharing a priority are not told apart and priority 0 is never
// shown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/moreapps/xml_content.h"

namespace engine {
class Random;
}

namespace NorrikPlugin::MoreApps {

// The shuffled table: for i = 0 .. n - 1 swap slot i with a slot drawn from i .. n - 1.
std::vector<std::int32_t> buildRotationTable(const std::vector<XmlContent>& entries,
                                             engine::Random& random);

struct RotationChoice {
    std::optional<std::size_t> entry;  // index into the entries; nothing to show without one
    int index = 0;                     // the slot used
    bool indexReset = false;           // the stored index was at or past the end: 0 was used
};

RotationChoice chooseRotationEntry(const std::vector<XmlContent>& entries,
                                   const std::vector<std::int32_t>& table, int storedIndex);

}  // namespace NorrikPlugin::MoreApps
