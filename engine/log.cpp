#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    Log::SinkId id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    Log::SinkId nextId = 1;
    LogLevel consoleLevel = LogLevel::Warning;
    bool consoleEnabled = true;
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
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(toString(level).size()),
                     toString(level).data(), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; walk a copy.
    const auto sinks = s.sinks;
    for (const auto& entry : sinks) entry.sink(level, text);
}

Log::SinkId Log::addSink(Sink sink) {
    auto& s = state();
    s.sinks.push_back({s.nextId, std::move(sink)});
    return s.nextId++;
}

void Log::removeSink(SinkId id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::setConsoleLevel(LogLevel level, bool enabled) {
    state().consoleLevel = level;
    state().consoleEnabled = enabled;
}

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
