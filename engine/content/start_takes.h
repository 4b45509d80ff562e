#pragma once
// What a copy of a component takes as it starts, beyond its own block and its authored fields:
// the recycled blocks it fills (a burst's particles) and the template copies it places (a rope's
// links). A component says so in `void takesAtStart(engine::content::StartTakes&) const`, read
// on the template's validated component; scene load readies that storage too for the copies of
// each template it readies, so that starting one while riding takes no heap.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace engine::content {

class Template;

class StartTakes {
  public:
    // `count` recycled blocks of `bytes` each (the size the component asks RecycledStorage for).
    void blocks(std::size_t bytes, std::size_t count = 1) {
        if (bytes != 0 && count != 0) blocks_[bytes] += count;
    }
    // The buffer of a RecycledList<T> reserved for `n` elements.
    template <class T>
    void list(std::size_t n) {
        blocks(n * sizeof(T));
    }
    // `count` copies of `tmpl` placed, with what they take in turn.
    void copies(const Template& tmpl, std::size_t count) {
        if (count != 0) copies_.emplace_back(&tmpl, count);
    }

    const std::map<std::size_t, std::size_t>& blockCounts() const { return blocks_; }
    const std::vector<std::pair<const Template*, std::size_t>>& templateCopies() const {
        return copies_;
    }

  private:
    std::map<std::size_t, std::size_t> blocks_;  // by size
    std::vector<std::pair<const Template*, std::size_t>> copies_;
};

}  // namespace engine::content
