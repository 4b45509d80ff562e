#pragma once
// Engine log: debug, warning and error lines, delivered to every attached sink.
// Tests attach a capturing sink and read what was written.
//
// Any thread may write. Sinks (the trace, test captures) belong to the game thread: a line
// written on another thread (the native plug-in's callbacks) goes to standard error at once and
// reaches the sinks on the game thread, at the start of the next frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    using SinkId = int;

    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // The game thread is the one that made the most recent engine (else the first to log).
    static void setGameThread();
    // Hands lines written on other threads to the sinks; the engine calls it every frame.
    static void deliverQueued();

    static SinkId addSink(Sink sink);
    static void removeSink(SinkId id);
    // Lines also go to standard error when at or above this level (default: Warning).
    static void setConsoleLevel(LogLevel level, bool enabled = true);
    // Whether a line at `level` goes to standard error.
    static bool consoleShows(LogLevel level);
    // Whether a line of this level reaches anyone (the console or a sink): a line nobody reads
    // need not be put together.
    static bool wanted(LogLevel level);
};

// Captures every line written while it is alive.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    bool anyAt(LogLevel level) const;
    void clear() { lines_.clear(); }

  private:
    Log::SinkId id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
