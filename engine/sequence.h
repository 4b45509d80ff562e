#pragma once
// Timed sequences: C++20 coroutines run by the engine on the main thread for a host object.
//
//   engine::Sequence Blink::loop() {
//       while (true) {
//           co_await engine::WaitSeconds{2.f};
//           ...
//       }
//   }
//   startSequence(loop());   // runs up to the first co_await now
//
// A sequence can wait for game time, one frame, the end of the frame, a condition (a download,
// say) or another sequence, which then runs in its place until it ends. Every sequence ends when
// its host object is destroyed.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object_ref.h"
#include "engine/recycled_storage.h"

namespace engine {

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class SequenceScheduler;
struct SequenceTask;

class [[nodiscard]] Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// What the innermost running sequence of a task waits for.
struct SequenceWait {
    enum class Kind { None, Seconds, Frame, EndOfFrame, Condition };
    Kind kind = Kind::None;
    double until = 0.0;
    long long frame = 0;
    std::function<bool()> condition;
};

struct Sequence::promise_type {
    SequenceTask* task = nullptr;
    SequenceWait wait;

    // Frames are recycled: sequences come and go while riding (the framework's events too).
    static void* operator new(std::size_t size) { return RecycledStorage::allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        RecycledStorage::release(frame, size);
    }

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitUntil w);

    struct ChildAwaiter {
        Handle child;
        SequenceTask* task;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(std::coroutine_handle<>) const;
        void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Sequence child);
};

// A handle to a started sequence; it can tell whether the sequence has ended and stop it.
class SequenceRef {
  public:
    SequenceRef() = default;
    explicit SequenceRef(std::weak_ptr<SequenceTask> task) : task_(std::move(task)) {}
    bool done() const;
    void stop();

  private:
    std::weak_ptr<SequenceTask> task_;
};

struct SequenceTask {
    SequenceScheduler* scheduler = nullptr;
    ObjectRef host;
    RecycledList<Sequence::Handle> stack;  // innermost sequence last
    bool running = false;
    bool killed = false;
    bool finished = false;
    ~SequenceTask();
};

class SequenceScheduler {
  public:
    // Room for the sequences a scene runs at once, so that a new peak mid-ride (the end of a
    // ride starts several) does not grow the list.
    SequenceScheduler() { tasks_.reserve(kTaskRoom); }
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceRef start(ObjectRef host, Sequence sequence);

    // Clock the waits are measured against; set by the engine once per frame.
    void setClock(double now, long long frame) {
        now_ = now;
        frame_ = frame;
    }
    double now() const { return now_; }
    long long frame() const { return frame_; }

    // Resumes the sequences waiting on time, a frame or a condition.
    void resumeFrameWaiters();
    // Resumes the sequences waiting for the end of the frame.
    void resumeEndOfFrameWaiters();
    // Ends every sequence hosted by the object.
    void stopAllFor(ObjectRef host);
    void stopAll();

    std::size_t running() const;

  private:
    void drive(SequenceTask& task);
    void kill(SequenceTask& task);
    void resumeWhere(bool endOfFrame);

    static constexpr std::size_t kTaskRoom = 64;
    std::vector<std::shared_ptr<SequenceTask>> tasks_;
    double now_ = 0.0;
    long long frame_ = 0;
};

}  // namespace engine
