#include "ride/gm_elements_generator.h"

#include "elements/element_checks.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "ride/content_checks.h"

void GM_Elements_Generator::reflect(engine::content::Fields<GM_Elements_Generator>& f) {
    f.field("elementObjects", &GM_Elements_Generator::elementObjects);
    f.field("limit", &GM_Elements_Generator::limit);
}

std::string GM_Elements_Generator::validateContent() const {
    if (elementObjects.empty()) return "field \"elementObjects\": needs at least one element";
    for (std::size_t k = 0; k < elementObjects.size(); ++k) {
        const std::string field = "elementObjects[" + std::to_string(k) + "].obj";
        if (std::string error = ride_checks::needTemplate(elementObjects[k].obj, field);
            !error.empty()) {
            return error;
        }
    }
    // A special element is followed by an ordinary one that differs from the two before it.
    const bool hasSpecial = static_cast<std::int32_t>(elementObjects.size()) > limit;
    // With 8 elements and a limit of 6, positions 6 and 7 are special. One ordinary element is
    // enough only when there are no special ones, since a fill-in may have to avoid the ordinary
    // entry before the special one.
    if (limit < 1 || (hasSpecial && limit < 2)) {
        return "field \"limit\": " + std::to_string(limit) +
               " leaves no ordinary element to follow a special one (needs at least " +
               (hasSpecial ? "2" : "1") + ")";
    }
    return {};
}

std::string GM_Elements_Generator::validateOnObject(
    const engine::content::ObjectContent& object) const {
    std::vector<std::pair<std::string, const engine::content::Template*>> placed;
    for (std::size_t k = 0; k < elementObjects.size(); ++k) {
        placed.emplace_back("elementObjects[" + std::to_string(k) + "].obj", elementObjects[k].obj);
    }
    return element_checks::needBurstEffects(placed, object);
}

void GM_Elements_Generator::start() {
    currentObjects.clear();
    objectCount = 0;
    // A sequence grows by its fill-ins from one to the next: room for that growth up front, so
    // the first sequences of a ride do not regrow the lists.
    const std::size_t room = 4 * elementObjects.size();
    indexList.reserve(room);
    nextIndexList_.reserve(room);
    shuffledRoom_.reserve(room);
    for (std::size_t p = 0; p < elementObjects.size(); ++p) {
        indexList.push_back(static_cast<std::int32_t>(p));
        currentObjects.push_back(elementObjects[p]);
    }
    buildSequence();
}

void GM_Elements_Generator::update() {
    if (!isNeed) return;
    isNeed = false;
    // Built from the previous sequence, so its repeats and fill-ins carry over.
    buildSequence();
}

void GM_Elements_Generator::buildSequence() {
    fillIndexList(indexList, shuffledRoom_, nextIndexList_);
    indexList.swap(nextIndexList_);
    elementObjects.clear();
    for (std::int32_t k : indexList) {
        if (k >= 0 && k < static_cast<std::int32_t>(currentObjects.size())) {
            elementObjects.push_back(currentObjects[static_cast<std::size_t>(k)]);
        }
    }
}

// Moves the cursor before reading: with three entries the calls return entries 1, 2 and then 0,
// and that last call requests the rebuild. The pointer leads into elementObjects, so it must not
// be kept past the next rebuild.
const ELementObj* GM_Elements_Generator::takeNext() {
    if (elementObjects.empty()) return nullptr;
    ++objectCount;
    if (objectCount >= static_cast<std::int32_t>(elementObjects.size())) {
        objectCount = 0;
        isNeed = true;
    }
    return &elementObjects[static_cast<std::size_t>(objectCount)];
}

std::vector<std::int32_t> GM_Elements_Generator::getIndexList(std::vector<std::int32_t>& a) const {
    std::vector<std::int32_t> shuffled;
    std::vector<std::int32_t> out;
    fillIndexList(a, shuffled, out);
    return out;
}

void GM_Elements_Generator::fillIndexList(std::vector<std::int32_t>& a,
                                          std::vector<std::int32_t>& shuffled,
                                          std::vector<std::int32_t>& out) const {
    // The engine's fresh clock-seeded generators (seeded from the run's seed in headless runs).
    ShuffleListInto(engine().random(), a, shuffled);
    std::mt19937 fill = engine().random().clockSeededGenerator();
    out.clear();
    if (shuffled.empty() || limit < 1) return;
    out.reserve(2 * shuffled.size());  // at most a fill-in after each entry

    auto last = [&out](std::size_t back) { return out[out.size() - 1 - back]; };
    // An ordinary fill-in after a special entry, differing from it and (for lists of three or
    // more) from the entry before it.
    auto appendFill = [&](bool avoidSecond) {
        const bool blocked = limit == 1 && avoidSecond && out.size() >= 2 && last(1) == 0;
        if (blocked) {
            engine::Log::error(
                "GM_Elements_Generator: no ordinary element can follow a special one");
            return;
        }
        std::int32_t d = 0;
        do {
            d = drawBelow(fill, limit);
        } while (d == last(0) || (avoidSecond && out.size() >= 2 && d == last(1)));
        out.push_back(d);
    };

    out.push_back(shuffled[0]);
    if (shuffled[0] >= limit) out.push_back(drawBelow(fill, limit));
    for (std::size_t k = 1; k < shuffled.size(); ++k) {
        const std::int32_t v = shuffled[k];
        if (v < limit) {
            const bool repeats = v == last(0) || (out.size() >= 3 && v == last(1));
            if (!repeats) out.push_back(v);
        } else {
            out.push_back(v);
            appendFill(shuffled.size() >= 3);
        }
    }

    if (engine::Log::wanted(engine::LogLevel::Debug)) {
        std::string text;
        for (std::size_t k = 0; k < out.size(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(out[k]);
        }
        engine::Log::debug("str :: " + text + ",FI len=" + std::to_string(out.size()));
    }
}

std::int32_t GM_Elements_Generator::drawBelow(std::mt19937& generator, std::int32_t n) {
    if (n <= 1) return 0;
    // Rejection keeps the draw uniform; std::uniform_int_distribution differs between libraries.
    const auto span = static_cast<std::uint32_t>(n);
    // The largest multiple of n that fits. For n = 6 it is 4294967292, so the four highest
    // generator values are redrawn; keeping them would favour the small remainders.
    const std::uint32_t bound = UINT32_MAX - (UINT32_MAX % span);
    std::uint32_t x = 0;
    do {
        x = static_cast<std::uint32_t>(generator());
    } while (x >= bound);
    return static_cast<std::int32_t>(x % span);
}
