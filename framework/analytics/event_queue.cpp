/*
 * Stores analytics events as JSON lines in an append-only file and mirrors the live ones in
 * memory, ordered by rising sequence number. Besides event lines the file holds state lines with
 * the install id, the first live sequence number and the count of dropped events. Removing events
 * appends a new state line instead of editing old ones, and rewrite() replaces the file once
 * enough dead bytes have gathered. open() replays the file into memory and has to run before
 * anything is added, so push() calls it itself.
 */
#include "framework/analytics/event_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/log.h"

namespace NorrikPlugin::Analytics {
namespace {

using ordered_json = nlohmann::ordered_json;

constexpr std::size_t kMaxLineBytes = 64 * 1024;  // far above any event the limits let through
constexpr std::size_t kCompactSlackBytes = 16 * 1024;
constexpr std::size_t kAppendRoom = 1024;  // a state line and an ordinary event
constexpr int kIdDigits = 32;
constexpr std::size_t kLineRoom = 256;  // an ordinary event's line
// The constructor prepares this many line buffers; the store can grow to kMaxSpareLines as events
// leave the queue.
constexpr std::size_t kReadySpareLines = 4;
constexpr std::size_t kMaxSpareLines = 16;

std::string dump(const ordered_json& j) {
    // Invalid UTF-8 is replaced rather than failing the whole line.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Printable ASCII other than the quote and the backslash: written as it is.
bool plainJsonText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
    });
}

// `s` as a JSON string, exactly as dump() writes it; what needs escaping or replacing goes
// through the library.
void appendJsonString(std::string& out, const std::string& s) {
    if (plainJsonText(s)) {
        out += '"';
        out += s;
        out += '"';
    } else {
        out += dump(ordered_json(s));
    }
}

template <class Integer>
void appendNumber(std::string& out, Integer n) {
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
    // room here and its error code needs no check.
    std::array<char, 24> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    out.append(digits.data(), r.ptr);
}

// Accepts lower-case digits only, the form randomDigits() produces. appendEventLine() writes an id
// without escaping it, so nothing else may pass.
bool isHexId(const nlohmann::json& j) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Keys in an object are unique, so an equal count plus the presence of each expected key rules out
// extra ones.
bool hasExactly(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    if (!j.is_object() || j.size() != keys.size()) return false;
    return std::all_of(keys.begin(), keys.end(), [&](const char* k) { return j.contains(k); });
}

std::optional<QueuedEvent> eventFrom(const nlohmann::json& j) {
    if (!hasExactly(j, {"id", "seq", "name", "params", "timed", "time"})) return std::nullopt;
    // The types are checked before any get(), so a line with a wrong type is turned down here
    // instead of throwing further down.
    if (!isHexId(j["id"]) || !j["seq"].is_number_unsigned() || !j["name"].is_string() ||
        !j["params"].is_object() || !j["timed"].is_boolean() || !j["time"].is_number_integer()) {
        return std::nullopt;
    }
    QueuedEvent e;
    e.id = j["id"].get<std::string>();
    e.seq = j["seq"].get<std::uint64_t>();
    // Numbering starts at 1, and parseQueue() uses 0 to mean that no event has been seen yet.
    if (e.seq == 0) return std::nullopt;
    e.name = j["name"].get<std::string>();
    for (const auto& [k, v] : j["params"].items()) {
        if (!v.is_string()) return std::nullopt;
        e.params.emplace(k, v.get<std::string>());
    }
    e.timed = j["timed"].get<bool>();
    e.timeMs = j["time"].get<std::int64_t>();
    return e;
}

struct State {
    std::string install;
    std::uint64_t front;
    std::uint64_t dropped;
};

std::optional<State> stateFrom(const nlohmann::json& j) {
    if (!hasExactly(j, {"install", "front", "dropped"})) return std::nullopt;
    if (!j["install"].is_string() || !j["front"].is_number_unsigned() ||
        !j["dropped"].is_number_unsigned()) {
        return std::nullopt;
    }
    State s{j["install"].get<std::string>(), j["front"].get<std::uint64_t>(),
            j["dropped"].get<std::uint64_t>()};
    // Looser than the check on event ids: any non-empty string of up to 64 bytes will do, since
    // appendStateLine() escapes it on the way out.
    if (s.install.empty() || s.install.size() > 64 || s.front == 0) return std::nullopt;
    return s;
}

// write() may take only part of the data, so the loop goes on from where it stopped and retries
// when a signal interrupts it. On false some bytes may already be in the file, and errno holds the
// reason.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Lies beside the queue file, so the rename() in rewrite() stays within one file system and
// replaces the old file in one step.
std::filesystem::path temporaryOf(const std::filesystem::path& file) {
    return file.string() + ".tmp";
}

}  // namespace

namespace {

// Random lower-case hexadecimal digits handed to `put`, one draw for every sixteen.
template <class Put>
void randomDigits(std::mt19937_64& random, int digits, Put put) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t bits = 0;
    for (int i = 0; i < digits; ++i) {
        if (i % 16 == 0) bits = random();
        // The lowest four bits come out first: a draw ending in 0xa5 gives '5' and then 'a'.
        put(kHex[bits & 15u]);
        bits >>= 4;
    }
}

}  // namespace

void appendRandomHex(std::string& out, std::mt19937_64& random, int digits) {
    randomDigits(random, digits, [&out](char c) { out += c; });
}

std::string randomHex(std::mt19937_64& random, int digits) {
    std::string out;
    out.reserve(static_cast<std::size_t>(digits));
    appendRandomHex(out, random, digits);
    return out;
}

namespace {

// The line of `event` under `id` added to `line`: written by hand in the library's compact
// form, keys in the order it keeps, so that queueing an event builds one string rather than a
// tree of values.
void appendEventLine(std::string& line, std::string_view id, const QueuedEvent& event) {
    // An estimate to avoid regrowing the string. The 6 for each parameter are four quotes, a colon
    // and a comma; text that needs escaping may exceed the estimate, which costs just a
    // reallocation.
    std::size_t size = line.size() + 96 + id.size() + event.name.size();
    for (const auto& [k, v] : event.params) size += k.size() + v.size() + 6;
    line.reserve(size);
    // eventFrom() accepts exactly the keys written here, so a key added or renamed in one place
    // must change in the other, and queue files already on disk count as well.
    line += "{\"id\":\"";
    line += id;  // hexadecimal digits: nothing to escape
    line += "\",\"seq\":";
    appendNumber(line, event.seq);
    line += ",\"name\":";
    appendJsonString(line, event.name);
    line += ",\"params\":{";
    bool first = true;
    for (const auto& [k, v] : event.params) {
        if (!first) line += ',';
        first = false;
        appendJsonString(line, k);
        line += ':';
        appendJsonString(line, v);
    }
    line += "},\"timed\":";
    line += event.timed ? "true" : "false";
    line += ",\"time\":";
    appendNumber(line, event.timeMs);
    line += '}';
}

}  // namespace

std::string eventLine(const QueuedEvent& event) {
    std::string line;
    appendEventLine(line, event.id, event);
    return line;
}

// Replays the lines in file order. Events 1, 2 and 3 followed by a state line with front 3 leave
// only event 3, because a state line removes whatever lies below its front. An unusable line is
// counted and skipped, so one bad line does not cost the others.
QueueContents parseQueue(std::string_view text) {
    QueueContents out;
    std::uint64_t lastSeq = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;  // the newline that ended a torn line
        nlohmann::json j;
        // Length and nesting are tested before parsing, so the parser never builds a tree from an
        // oversized or deeply nested line.
        if (line.size() <= kMaxLineBytes && engine::jsonNestingDepth(line) <= 4) {
            // With exceptions turned off a syntax error yields a discarded value, the same result
            // as for a line over the limits.
            j = nlohmann::json::parse(line, nullptr, false);
        } else {
            j = nlohmann::json(nlohmann::json::value_t::discarded);
        }
        if (auto state = j.is_discarded() ? std::nullopt : stateFrom(j)) {
            out.installId = state->install;
            out.dropped = state->dropped;
            // The front only moves forward, so a state line with a lower value cannot bring
            // removed events back.
            out.front = std::max(out.front, state->front);
            std::size_t gone = 0;
            while (gone < out.events.size() && out.events[gone].seq < out.front) ++gone;
            // events and lines run in parallel, index for index, so both lose the same number from
            // the start.
            out.events.erase(out.events.begin(), out.events.begin() + static_cast<long>(gone));
            out.lines.erase(out.lines.begin(), out.lines.begin() + static_cast<long>(gone));
            continue;
        }
        auto event = j.is_discarded() ? std::nullopt : eventFrom(j);
        // A number that does not rise is treated as damage. This keeps the list in ascending
        // order, which the removal from the front above depends on.
        if (!event || event->seq <= lastSeq) {
            ++out.malformed;
            continue;
        }
        lastSeq = event->seq;
        if (event->seq < out.front) continue;  // already delivered or dropped
        // The line is built anew from the parsed event, so the copy in memory has the compact form
        // whatever spacing or key order the file had.
        out.lines.push_back(eventLine(*event));
        out.events.push_back(std::move(*event));
    }
    return out;
}

// Only reads: unlike open() it leaves damaged lines in the file. A file that cannot be opened
// gives empty contents.
QueueContents readQueueFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    QueueContents contents = parseQueue(text.str());
    if (contents.malformed > 0) {
        engine::Log::warning("Analytics: skipped " + std::to_string(contents.malformed) +
                             " unreadable line(s) in " + file.string());
    }
    return contents;
}

EventQueue::EventQueue(std::filesystem::path file, QueueBounds bounds)
    : file_(std::move(file)), bounds_(bounds) {
    appendBuffer_.reserve(kAppendRoom);
    installId_.reserve(kIdDigits);
    spareLines_.reserve(kMaxSpareLines);
    for (std::size_t i = 0; i < kReadySpareLines; ++i) {
        spareLines_.emplace_back().reserve(kLineRoom);
    }
    std::random_device device;
    // Two draws fill the upper and lower halves of the 64-bit seed.
    random_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

EventQueue::~EventQueue() {
    closeFile();
}

// Reads the file once; later calls return at once. Bounds are applied at the end because this run
// may have smaller ones than the run that wrote the file.
void EventQueue::open() {
    if (opened_) return;
    opened_ = true;
    std::error_code ec;
    std::filesystem::remove(temporaryOf(file_), ec);  // a rewrite a crash cut short
    std::string text;
    if (std::filesystem::exists(file_, ec)) {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    QueueContents c = parseQueue(text);
    installId_ = c.installId;
    dropped_ = c.dropped;
    // Numbers go on where the file stopped: a last event 5 gives 6, and a file with no live events
    // but front 9 gives 9, so a delivered number is not handed out again.
    nextSeq_ = c.events.empty() ? c.front : c.events.back().seq + 1;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        // The extra 1 is the line's newline; popFront() subtracts the same amount, and the two
        // must stay equal.
        liveBytes_ += c.lines[i].size() + 1;
        entries_.push_back(Entry{c.events[i].seq, std::move(c.lines[i])});
    }
    front_ = entries_.empty() ? nextSeq_ : entries_.front().seq;
    fileBytes_ = text.size();
    // A file without a final newline is rewritten even when its last line parsed, so later lines
    // start cleanly.
    bool dirty = c.malformed > 0 || (!text.empty() && text.back() != '\n');
    if (c.malformed > 0) {
        engine::Log::warning("Analytics: the event queue had " + std::to_string(c.malformed) +
                             " unreadable line(s); kept the " + std::to_string(entries_.size()) +
                             " complete event(s)");
    }
    // Events survived but no readable state line did, so they get a new install id. With no events
    // the id waits for the first push().
    if (installId_.empty() && !entries_.empty()) {
        appendRandomHex(installId_, random_, kIdDigits);
        dirty = true;
    }
    const std::uint64_t droppedBefore = dropped_;
    enforceBounds();
    dirty = dirty || dropped_ != droppedBefore;
    if (dirty) rewrite();  // otherwise the file is opened by the first append
}

// Writes the event to the file and then keeps it in memory. A failed write does not stop the
// second step, so the event can still be uploaded during this run. The returned number may belong
// to an event already dropped, when the bounds leave no room for it.
std::uint64_t EventQueue::push(QueuedEvent event) {
    open();
    // The lines go out through storage kept from event to event.
    appendBuffer_.clear();
    if (installId_.empty()) {
        appendRandomHex(installId_, random_, kIdDigits);
        // Set before the state line is built, because that line records the front.
        front_ = nextSeq_;
        appendStateLine(appendBuffer_);
        appendBuffer_ += '\n';
    }
    // The id goes straight into the line, where it is kept (Entry::id reads it there).
    std::array<char, kIdDigits> id{};
    std::size_t digit = 0;
    randomDigits(random_, kIdDigits, [&](char c) { id[digit++] = c; });
    std::string line = takeSpareLine();
    event.seq = nextSeq_++;
    appendEventLine(line, std::string_view(id.data(), id.size()), event);
    appendBuffer_ += line;
    appendBuffer_ += '\n';
    appendLines(appendBuffer_);
    liveBytes_ += line.size() + 1;
    entries_.push_back(Entry{event.seq, std::move(line)});
    front_ = entries_.front().seq;
    const std::uint64_t droppedBefore = dropped_;
    enforceBounds();
    // An ordinary push needs no state line; one is written only when old events were dropped, or
    // they would return at the next open().
    if (dropped_ != droppedBefore) appendState();
    compactIfWorthIt();
    return event.seq;
}

// Removes everything up to and including seq. With 4, 5 and 6 queued, acknowledging 5 leaves 6 and
// a front of 6; acknowledging 5 again returns at once and writes nothing.
void EventQueue::acknowledge(std::uint64_t seq) {
    if (entries_.empty() || entries_.front().seq > seq) return;
    while (!entries_.empty() && entries_.front().seq <= seq) popFront();
    // With nothing left the front becomes the next unused number, which is where open() picks up
    // the numbering in a later run.
    front_ = entries_.empty() ? nextSeq_ : entries_.front().seq;
    appendState();
    compactIfWorthIt();
}

void EventQueue::discard() {
    closeFile();
    std::error_code ec;
    std::filesystem::remove(temporaryOf(file_), ec);
    std::filesystem::remove(file_, ec);
    // Removing a file that does not exist is not an error, so this reports real failures only.
    if (ec) engine::Log::error("Analytics: could not delete the event queue: " + ec.message());
    entries_.clear();
    // An empty id makes the next push() draw a new one and begin the file with a state line.
    installId_.clear();
    front_ = nextSeq_ = 1;
    dropped_ = 0;
    liveBytes_ = fileBytes_ = 0;
    warned_ = false;
    opened_ = true;  // nothing left to read: the next event starts a new file
}

void EventQueue::popFront() {
    liveBytes_ -= entries_.front().line.size() + 1;
    keepSpareLine(std::move(entries_.front().line));
    entries_.pop_front();
}

std::string EventQueue::takeSpareLine() {
    if (spareLines_.empty()) return {};
    std::string line = std::move(spareLines_.back());
    spareLines_.pop_back();
    // Emptied but normally keeping its capacity, which is the point of reusing it.
    line.clear();
    return line;
}

void EventQueue::keepSpareLine(std::string&& line) {
    // Beyond the limit the line is simply freed, so a large acknowledgement does not pin its
    // memory.
    if (spareLines_.size() < kMaxSpareLines) spareLines_.push_back(std::move(line));
}

// Drops the oldest events until both limits hold. With maxEvents 3 and events 1 to 4 queued, event
// 1 goes, the drop count rises by one and the front becomes 2. A single event larger than maxBytes
// empties the queue.
void EventQueue::enforceBounds() {
    while (!entries_.empty() &&
           (entries_.size() > bounds_.maxEvents || liveBytes_ > bounds_.maxBytes)) {
        popFront();
        ++dropped_;
    }
    front_ = entries_.empty() ? nextSeq_ : entries_.front().seq;
}

std::string EventQueue::stateLine() const {
    std::string line;
    line.reserve(64 + installId_.size());
    appendStateLine(line);
    return line;
}

// stateFrom() accepts exactly these three keys, so the two must change together.
void EventQueue::appendStateLine(std::string& out) const {
    out += "{\"install\":";
    appendJsonString(out, installId_);
    out += ",\"front\":";
    appendNumber(out, front_);
    out += ",\"dropped\":";
    appendNumber(out, dropped_);
    out += '}';
}

void EventQueue::appendState() {
    if (installId_.empty()) return;  // nothing was ever queued under this install
    appendLines(stateLine() + "\n");
}

// On false the text is not safely on disk, and callers carry on with what is in memory. The next
// append tries to open the file again.
bool EventQueue::appendLines(const std::string& text) {
    if (fd_ < 0 && !openForAppend()) return false;
    if (!writeAll(fd_, text.data(), text.size())) {
        // The message is built before closeFile(), whose close() could overwrite errno.
        warnOnce("cannot write " + file_.string() + " (" + std::strerror(errno) + ")");
        // Whatever part reached the file is a torn line; the next append must not extend it.
        closeFile();
        return false;
    }
    fileBytes_ += text.size();
    return true;
}

bool EventQueue::openForAppend() {
    if (fd_ >= 0) return true;
    // Read access is needed for the pread() of the last byte below; O_APPEND puts each write at
    // the end of the file.
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC;
    fd_ = ::open(file_.c_str(), kFlags, 0644);
    // The folder is made only when it is missing: the usual open builds no paths.
    if (fd_ < 0 && errno == ENOENT && file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        fd_ = ::open(file_.c_str(), kFlags, 0644);
    }
    if (fd_ < 0) {
        warnOnce("cannot open " + file_.string() + " (" + std::strerror(errno) +
                 "); events are kept for this run only");
        return false;
    }
    // A line torn by a crash or a failed write is ended first, so it never merges with the next.
    struct stat st {};
    // Starts as a newline, so an empty file or a failed read adds nothing.
    char last = '\n';
    if (::fstat(fd_, &st) == 0 && st.st_size > 0 && ::pread(fd_, &last, 1, st.st_size - 1) == 1 &&
        last != '\n') {
        writeAll(fd_, "\n", 1);
    }
    return true;
}

void EventQueue::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void EventQueue::compactIfWorthIt() {
    // With 10,000 live bytes the file is rewritten once it passes 20,000 + 16,384 = 36,384 bytes.
    // The fixed slack keeps a nearly empty queue from being rewritten at each acknowledgement.
    if (fileBytes_ > 2 * liveBytes_ + kCompactSlackBytes) rewrite();
}

// Builds the whole file under the temporary name and then renames it over the old one, so a crash
// before the rename leaves the old queue intact.
bool EventQueue::rewrite() {
    if (installId_.empty() && entries_.empty()) {
        // Nothing worth keeping: an empty queue file.
        closeFile();
        std::error_code ec;
        std::filesystem::resize_file(file_, 0, ec);
        fileBytes_ = 0;
        return !ec;
    }
    std::string text = stateLine() + "\n";
    for (const Entry& e : entries_) text += e.line + "\n";
    const std::filesystem::path tmp = temporaryOf(file_);
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Synced before the rename, so the queue's name does not come to stand for data that has not
    // reached the disk.
    bool ok = fd >= 0 && writeAll(fd, text.data(), text.size()) && ::fdatasync(fd) == 0;
    // close() runs whatever happened before, so the descriptor is not leaked, and its own failure
    // counts too.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), file_.c_str()) == 0;
    if (!ok) {
        warnOnce("cannot rewrite " + file_.string() + " (" + std::strerror(errno) + ")");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // fd_ may still refer to the file just replaced, and lines appended there would be lost.
    closeFile();  // the next append opens the new file
    fileBytes_ = text.size();
    return true;
}

// One warning stands for all later failures until discard() resets the flag, so a full disk does
// not log a line for each event.
void EventQueue::warnOnce(const std::string& what) {
    if (!warned_) engine::Log::warning("Analytics: " + what);
    warned_ = true;
}

}  // namespace NorrikPlugin::Analytics
