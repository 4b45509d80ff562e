#pragma once
// Keeps handlers that run on the native plug-in's thread from outliving their owner: each call
// enters the lifeline, and close() (the owner going away) refuses new calls and waits for those
// already running on other threads. A handler may close its own lifeline: close() does not wait
// for the calls of the thread it runs on.
#include <atomic>
#include <cstdint>

namespace NorrikPlugin {

class CallbackLifeline {
  public:
    CallbackLifeline() = default;
    CallbackLifeline(const CallbackLifeline&) = delete;
    CallbackLifeline& operator=(const CallbackLifeline&) = delete;
    ~CallbackLifeline() { close(); }

    // One call while the lifeline is open; converts to false once it is closed.
    class Call {
      public:
        explicit Call(CallbackLifeline& lifeline);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        explicit operator bool() const { return entered_; }

      private:
        CallbackLifeline& lifeline_;
        bool entered_;
    };

    // After it returns no call is running (except on this thread) and none starts.
    void close();
    bool closed() const { return (state_.load(std::memory_order_acquire) & kClosed) != 0; }

  private:
    static constexpr std::uint32_t kClosed = 0x8000'0000u;
    static constexpr std::uint32_t kCalls = ~kClosed;

    bool enter();
    void leave();

    // The closed bit and the number of calls in flight.
    std::atomic<std::uint32_t> state_{0};
};

}  // namespace NorrikPlugin
