/*
 * Hands queued tasks to one worker thread. post() appends under the mutex and wakes the worker,
 * and run() takes from the front. runAndWait() is post() plus a promise that the caller waits on.
 */
#include "platform/plugin/plugin_thread.h"

#include <future>
#include <utility>

namespace platform_plugin {

PluginThread::PluginThread() : worker_([this] { run(); }) {}

PluginThread::~PluginThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PluginThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void PluginThread::runAndWait(std::function<void()> task) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Capturing by reference works because the caller stays in this function until the promise is
    // set.
    post([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

void PluginThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked while the task runs, so a task can call post() itself.
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace platform_plugin
