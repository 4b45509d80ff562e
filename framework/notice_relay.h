#pragma once
// Hands notices from any thread (the native plug-in's callbacks) to the game loop, which takes
// them once per frame. Counted rather than flagged, so that every notice is taken exactly once
// even when several arrive between two frames.
#include <atomic>
#include <cstdint>

namespace NorrikPlugin {

class NoticeRelay {
  public:
    // Any thread.
    void post() { pending_.fetch_add(1, std::memory_order_release); }
    // The game loop: the notices posted since the last take, and none are left pending.
    std::uint64_t take() { return pending_.exchange(0, std::memory_order_acq_rel); }
    bool pending() const { return pending_.load(std::memory_order_acquire) != 0; }

  private:
    std::atomic<std::uint64_t> pending_{0};
};

}  // namespace NorrikPlugin
