#pragma once
// A working list for one call that borrows the storage of an earlier call's list, so that work
// repeated every frame (building a copy, walking a tree to destroy) reuses its lists instead of
// allocating them. Safe in nested and re-entered calls: each borrows its own list.
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchList {
  public:
    ScratchList() {
        auto& spares = sparesOfThread();
        if (!spares.empty()) {
            list_ = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~ScratchList() {
        list_.clear();
        sparesOfThread().push_back(std::move(list_));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

  private:
    static std::vector<std::vector<T>>& sparesOfThread() {
        thread_local std::vector<std::vector<T>> spares;
        return spares;
    }
    std::vector<T> list_;
};

}  // namespace engine
