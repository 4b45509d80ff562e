#pragma once
// The stand-in plug-in's own thread: tasks run there one after another, in the order posted.
// The destructor runs what was posted and joins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform_plugin {

class PluginThread {
  public:
    PluginThread();
    ~PluginThread();
    PluginThread(const PluginThread&) = delete;
    PluginThread& operator=(const PluginThread&) = delete;

    void post(std::function<void()> task);
    // Runs `task` there and returns when it has run (never call it from the thread itself).
    void runAndWait(std::function<void()> task);
    bool onThisThread() const { return std::this_thread::get_id() == worker_.get_id(); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform_plugin
