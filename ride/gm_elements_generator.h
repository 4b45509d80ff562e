#pragma once
// The element sequence of list-based rides: the authored catalogue shuffled and smoothed so
// that ordinary elements do not repeat within a short window and every special element is
// followed by an ordinary one. Segments take their featured element from it through a shared
// cursor (takeNext); when the cursor wraps, the next sequence is built in the following frame.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/random.h"
#include "ride/scene_records.h"

namespace engine::content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace engine::content

class GM_Elements_Generator : public engine::Component {
  public:
    // Shared cursor: the entry of elementObjects used last, and the request for a new sequence.
    static inline std::int32_t objectCount = 0;
    static inline bool isNeed = false;

    // Editor-set: the catalogue; after start, the current sequence.
    std::vector<ELementObj> elementObjects;
    // Catalogue positions below it are ordinary elements, the others special.
    std::int32_t limit = 6;

    static void reflect(engine::content::Fields<GM_Elements_Generator>& f);
    // A non-empty catalogue of set templates and a limit that lets fill-ins be drawn.
    std::string validateContent() const override;
    // Elements that burst when tapped need the scene's burst effects.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void update() override;

    // One consumer step: advances the cursor (wrapping it and asking for the next sequence)
    // and returns the entry to use; nullptr when there is no sequence.
    const ELementObj* takeNext();

    // Smooths catalogue positions into a sequence; `a` is emptied.
    std::vector<std::int32_t> getIndexList(std::vector<std::int32_t>& a) const;

    // A random permutation drawn from a fresh generator of `random`; `inputList` is emptied.
    template <class T>
    static std::vector<T> ShuffleList(engine::Random& random, std::vector<T>& inputList) {
        std::vector<T> output;
        ShuffleListInto(random, inputList, output);
        return output;
    }
    // The same permutation into `output` (emptied first), reusing its storage.
    template <class T>
    static void ShuffleListInto(engine::Random& random, std::vector<T>& inputList,
                                std::vector<T>& output) {
        std::mt19937 generator = random.clockSeededGenerator();
        output.clear();
        output.reserve(inputList.size());
        while (!inputList.empty()) {
            const auto j = static_cast<std::size_t>(
                drawBelow(generator, static_cast<std::int32_t>(inputList.size())));
            output.push_back(std::move(inputList[j]));
            inputList.erase(inputList.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }

    // Uniform in [0, n) for n > 0, the same on every standard library.
    static std::int32_t drawBelow(std::mt19937& generator, std::int32_t n);

    const std::vector<std::int32_t>& sequence() const { return indexList; }
    const std::vector<ELementObj>& catalogue() const { return currentObjects; }

  private:
    void buildSequence();
    // getIndexList into `out` (emptied first), with `shuffled` as working room: both keep their
    // storage from sequence to sequence.
    void fillIndexList(std::vector<std::int32_t>& a, std::vector<std::int32_t>& shuffled,
                       std::vector<std::int32_t>& out) const;
    std::vector<std::int32_t> shuffledRoom_;
    std::vector<std::int32_t> nextIndexList_;

    std::vector<ELementObj> currentObjects;
    std::vector<std::int32_t> indexList;
};
