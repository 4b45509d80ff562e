/*
 * Routes each log line to standard error and to the attached sinks, with one mutex-guarded state
 * shared by all static Log calls. A line from the game thread reaches the sinks inside write(); a
 * line from another thread is queued until deliverQueued() runs on the game thread. Sinks are
 * called from a copied list with the mutex released, so a sink can itself log or change the sink
 * list. LogCapture is such a sink, attached for its own lifetime.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    Log::SinkId id;
    Log::Sink sink;
};

struct LogState {
    std::mutex mutex;  // guards everything below
    std::vector<SinkEntry> sinks;
    Log::SinkId nextId = 1;
    LogLevel consoleLevel = LogLevel::Warning;
    bool consoleEnabled = true;
    // Set when the state is first used, so until setGameThread() is called the first thread to
    // touch the log counts as the game thread.
    std::thread::id gameThread = std::this_thread::get_id();
    std::vector<LogLine> queued;  // written on other threads, not yet given to the sinks
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "debug";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::vector<SinkEntry> sinks;
    {
        const std::lock_guard lock(s.mutex);
        // The comparison relies on LogLevel being declared in rising order of severity.
        if (s.consoleEnabled && level >= s.consoleLevel) {
            // The precision arguments are needed because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(toString(level).size()),
                         toString(level).data(), static_cast<int>(text.size()), text.data());
        }
        if (std::this_thread::get_id() != s.gameThread) {
            // The text is copied because the caller's view may be gone by the time the line is
            // delivered.
            s.queued.push_back({level, std::string(text)});
            return;
        }
        // A sink may add or remove sinks; call a copy, outside the lock.
        sinks = s.sinks;
    }
    for (const auto& entry : sinks) entry.sink(level, text);
}

void Log::setGameThread() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.gameThread = std::this_thread::get_id();
}

void Log::deliverQueued() {
    auto& s = state();
    std::vector<LogLine> lines;
    std::vector<SinkEntry> sinks;
    {
        const std::lock_guard lock(s.mutex);
        if (s.queued.empty() || std::this_thread::get_id() != s.gameThread) return;
        // Swapping empties the queue under the lock, so each line is handed over once; with no
        // sink attached, the lines are dropped here.
        lines.swap(s.queued);
        sinks = s.sinks;
    }
    for (const auto& line : lines) {
        for (const auto& entry : sinks) entry.sink(line.level, line.text);
    }
}

Log::SinkId Log::addSink(Sink sink) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.sinks.push_back({s.nextId, std::move(sink)});
    return s.nextId++;
}

void Log::removeSink(SinkId id) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::setConsoleLevel(LogLevel level, bool enabled) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
    s.consoleEnabled = enabled;
}

bool Log::consoleShows(LogLevel level) {
    return state().consoleEnabled && level >= state().consoleLevel;
}

// On another thread the answer is always yes, since the line is queued and a sink may be attached
// before it is delivered.
bool Log::wanted(LogLevel level) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    return (s.consoleEnabled && level >= s.consoleLevel) || !s.sinks.empty() ||
           std::this_thread::get_id() != s.gameThread;
}

// The sink holds this object's address, so the object must stay in place until the destructor
// detaches it.
LogCapture::LogCapture()
    : id_(Log::addSink([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::removeSink(id_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

bool LogCapture::anyAt(LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level; });
}

}  // namespace engine
