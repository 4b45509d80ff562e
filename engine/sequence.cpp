/*
 * Runs coroutines as tasks, each task holding a stack of coroutine frames with the innermost last.
 * Awaiting a wait object records in the promise what must happen before the next resume; awaiting
 * another sequence pushes that sequence's frame onto the stack. start() runs a task up to its
 * first wait, and the two resume passes then check the innermost frame's wait and hand ready tasks
 * to drive(). A task stopped while its own code is on the call stack is only marked, and drive()
 * destroys its frames once control returns. Finished tasks stay listed until the end of the next
 * resume pass.
 */
#include "engine/sequence.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {

// Frees the frame held so far before taking the other's. The other is left empty, so a frame has
// one owner and is destroyed once.
Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    // Still set only for a sequence that was neither started nor awaited, since both take the
    // frame with release().
    if (handle_) handle_.destroy();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. Nothing leaves this function, so the coroutine goes on to
        // its final suspend point: drive() sees it as done, and a waiting parent resumes as after
        // a normal end.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Sequence ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("Sequence ended by an unknown exception");
    }
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(WaitSeconds w) {
    wait = {};
    wait.kind = SequenceWait::Kind::Seconds;
    // For example, WaitSeconds{0} awaited in frame 10 is due by time at once, but resumeWhere()
    // also asks for a frame above 10, so it resumes in frame 11 at the earliest.
    wait.until = task->scheduler->now() + static_cast<double>(w.seconds);
    // Even a zero wait lasts until a later frame.
    wait.frame = task->scheduler->frame();
    return {};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = SequenceWait::Kind::Frame;
    wait.frame = task->scheduler->frame();
    return {};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(EndOfFrame) {
    wait = {};
    wait.kind = SequenceWait::Kind::EndOfFrame;
    return {};
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(WaitUntil w) {
    wait = {};
    wait.kind = SequenceWait::Kind::Condition;
    wait.condition = std::move(w.condition);
    return {};
}

Sequence::promise_type::ChildAwaiter Sequence::promise_type::await_transform(Sequence child) {
    // The frame's ownership passes to the awaiter and, on suspension, to the task's stack. An
    // empty sequence has no frame; await_ready() is then true and the parent carries on without
    // suspending.
    return ChildAwaiter{child.release(), task};
}

void Sequence::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) const {
    // The task's driver notices the new innermost sequence and runs its first step at once.
    child.promise().task = task;
    task->stack.push_back(child);
}

bool SequenceRef::done() const {
    auto task = task_.lock();
    // An expired task counts as done, and so does a default-constructed reference.
    return !task || task->finished;
}

void SequenceRef::stop() {
    if (auto task = task_.lock()) {
        // A sequence may stop itself, or be stopped by code it calls. Its frame is executing then
        // and must not be destroyed, so drive() does it after resume() returns.
        if (task->running) {
            task->killed = true;
        } else if (!task->finished) {
            for (auto it = task->stack.rbegin(); it != task->stack.rend(); ++it) it->destroy();
            task->stack.clear();
            task->finished = true;
        }
    }
}

SequenceTask::~SequenceTask() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
}

SequenceScheduler::~SequenceScheduler() {
    stopAll();
}

SequenceRef SequenceScheduler::start(ObjectRef host, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    auto task = std::allocate_shared<SequenceTask>(RecycledAllocator<SequenceTask>{});
    task->scheduler = this;
    task->host = host;
    h.promise().task = task.get();
    task->stack.push_back(h);
    // Listed before its first step, so that stopAllFor() called from within that step finds it.
    tasks_.push_back(task);
    drive(*task);
    return SequenceRef(task);
}

// Runs the task until it waits, ends or is killed. Say parent P awaits child C: the stack goes
// from [P] to [P, C], C runs its first step, and if it ends there it is popped and P resumes, all
// in one call.
void SequenceScheduler::drive(SequenceTask& task) {
    task.running = true;
    while (!task.stack.empty() && !task.killed) {
        Sequence::Handle top = task.stack.back();
        top.resume();
        if (task.killed) break;
        if (top.done()) {
            top.destroy();
            // A child may have been pushed above `top` only while it was suspended, so on
            // completion `top` is still the innermost entry.
            task.stack.pop_back();
            continue;  // resume the waiting parent in the same pass
        }
        if (task.stack.back() != top) continue;  // a child was pushed: run its first step
        break;                                   // suspended on a wait
    }
    task.running = false;
    if (task.killed) kill(task);
    if (task.stack.empty()) task.finished = true;
}

void SequenceScheduler::kill(SequenceTask& task) {
    // Innermost first, so a child's locals are destroyed while the parent frame they may refer to
    // still exists.
    for (auto it = task.stack.rbegin(); it != task.stack.rend(); ++it) it->destroy();
    task.stack.clear();
    task.finished = true;
    task.killed = false;
}

void SequenceScheduler::resumeWhere(bool endOfFrame) {
    // Sequences started during this pass have already run their first step; skip them.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<SequenceTask> task = tasks_[i];  // keep alive while it runs
        if (task->finished || task->stack.empty()) continue;
        // A lost host is noticed here, before the wait is looked at, so a pending condition is not
        // called for it.
        if (!task->host) {
            kill(*task);
            continue;
        }
        SequenceWait& w = task->stack.back().promise().wait;
        bool ready = false;
        switch (w.kind) {
            case SequenceWait::Kind::None:
                ready = !endOfFrame;
                break;
            case SequenceWait::Kind::Seconds:
                ready = !endOfFrame && now_ >= w.until && frame_ > w.frame;
                break;
            case SequenceWait::Kind::Frame:
                ready = !endOfFrame && frame_ > w.frame;
                break;
            case SequenceWait::Kind::EndOfFrame:
                ready = endOfFrame;
                break;
            case SequenceWait::Kind::Condition:
                // An empty condition counts as met; calling an empty std::function would throw.
                ready = !endOfFrame && (!w.condition || w.condition());
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, as the coroutine may store its next wait in the same place.
        w = {};
        drive(*task);
    }
    // Erased after the loop, so that the indices stay valid while sequences run.
    std::erase_if(tasks_, [](const auto& t) { return t->finished; });
}

void SequenceScheduler::resumeFrameWaiters() {
    resumeWhere(false);
}
void SequenceScheduler::resumeEndOfFrameWaiters() {
    resumeWhere(true);
}

void SequenceScheduler::stopAllFor(ObjectRef host) {
    for (auto& task : tasks_) {
        if (task->host != host || task->finished) continue;
        if (task->running) {
            task->killed = true;
        } else {
            kill(*task);
        }
    }
}

void SequenceScheduler::stopAll() {
    for (auto& task : tasks_) {
        if (!task->running) kill(*task);
    }
    tasks_.clear();
}

std::size_t SequenceScheduler::running() const {
    std::size_t n = 0;
    // Finished tasks may still be listed between passes, so they are left out.
    for (const auto& t : tasks_) n += t->finished ? 0 : 1;
    return n;
}

}  // namespace engine
