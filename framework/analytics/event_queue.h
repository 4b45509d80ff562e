#pragma once
// The analytics client's durable queue: one file of JSON lines in the persistent data folder
// (docs/analytics.md has the format). Each event gets a random id and the next sequence number
// when it is queued; state lines move the queue's front past events the collector acknowledged
// or the bound dropped.
//
// Crash safety: every change is one append of whole lines with a single write, so a process
// killed at any moment leaves at most a torn last line, which the next reader skips with one
// warning. Rewrites (compaction, a torn file being cleaned) go to a temporary file that is
// renamed over the queue, so the queue is always the old or the new one, never a mix.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace NorrikPlugin::Analytics {

using EventParams = std::map<std::string, std::string>;

struct QueuedEvent {
    std::string id;  // 32 lower-case hexadecimal digits, random
    std::uint64_t seq = 0;
    std::string name;
    EventParams params;
    bool timed = false;
    std::int64_t timeMs = 0;  // wall clock at queue time, milliseconds since 1970 (UTC)
};

struct QueueBounds {
    std::size_t maxEvents = 10000;
    std::size_t maxBytes = 4u * 1024 * 1024;  // of the events' lines
};

// What a queue file holds. Events are in sequence order, none below `front`.
struct QueueContents {
    std::string installId;    // empty when no state line was read
    std::uint64_t front = 1;  // the oldest sequence number still queued (or the next one)
    std::uint64_t dropped = 0;
    std::vector<QueuedEvent> events;
    std::vector<std::string> lines;  // each event's line as stored, beside `events`
    int malformed = 0;               // lines that were neither an event nor a state line
};

// Reads queue file text; never fails (what cannot be read is counted in `malformed`).
QueueContents parseQueue(std::string_view text);
// Reads a queue file; a missing file is an empty queue. Logs one warning when lines were skipped.
QueueContents readQueueFile(const std::filesystem::path& file);

// The event as one line of JSON without the newline: as stored, and as sent in a batch.
std::string eventLine(const QueuedEvent& event);
// `digits` random lower-case hexadecimal digits.
std::string randomHex(std::mt19937_64& random, int digits);
// Adds `digits` random lower-case hexadecimal digits to `out`.
void appendRandomHex(std::string& out, std::mt19937_64& random, int digits);

class EventQueue {
  public:
    struct Entry {
        std::uint64_t seq;
        std::string line;
        // Every stored line starts {"id":"<32 digits>": the id is read where it is written.
        std::string_view id() const { return std::string_view(line).substr(7, 32); }
    };

    EventQueue(std::filesystem::path file, QueueBounds bounds);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Reads what the file holds (once; later calls do nothing). A torn or corrupt file keeps
    // every complete event, loses only what could not be read (one warning) and is rewritten
    // clean.
    void open();
    bool isOpen() const { return opened_; }

    // Queues the event under a fresh id and the next sequence number, dropping the oldest
    // events when the bound is reached (the new one too, if it alone is over it). Returns its
    // sequence number.
    std::uint64_t push(QueuedEvent event);
    // Events up to and including `seq` leave the queue (their batch was acknowledged).
    void acknowledge(std::uint64_t seq);
    // Deletes the file and everything queued; the next event starts a new install id and
    // sequence 1.
    void discard();

    const std::deque<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::uint64_t dropped() const { return dropped_; }
    const std::string& installId() const { return installId_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    void enforceBounds();
    bool appendLines(const std::string& text);
    void appendState();
    std::string stateLine() const;
    void appendStateLine(std::string& out) const;
    void compactIfWorthIt();
    bool rewrite();
    bool openForAppend();
    void closeFile();
    void warnOnce(const std::string& what);
    std::string takeSpareLine();
    void keepSpareLine(std::string&& line);
    void popFront();

    std::filesystem::path file_;
    QueueBounds bounds_;
    std::mt19937_64 random_;
    bool opened_ = false;
    int fd_ = -1;
    std::deque<Entry> entries_;
    std::string installId_;
    std::uint64_t front_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t dropped_ = 0;
    std::size_t liveBytes_ = 0;  // of the queued events' lines
    std::size_t fileBytes_ = 0;  // of the file as written
    bool warned_ = false;        // a write failure was logged; later ones stay quiet
    std::string appendBuffer_;   // the lines of the latest push, its room kept
    // Lines of events that left the queue, their room kept for the next ones; a few are made
    // with room when the queue is made, so that the first events of a run take no new storage.
    std::vector<std::string> spareLines_;
};

}  // namespace NorrikPlugin::Analytics
