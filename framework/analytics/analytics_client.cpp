#include "framework/analytics/analytics_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace NorrikPlugin::Analytics {
namespace {

AnalyticsClient::Observer& observer() {
    static AnalyticsClient::Observer o;
    return o;
}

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

// True unless the file has content whose last byte is not a newline.
bool endsWithNewline(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return true;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::filesystem::path eventLog, Clock clock)
    : eventLog_(std::move(eventLog)), clock_(std::move(clock)) {}

AnalyticsClient::~AnalyticsClient() {
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsClient::discardQueued() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (eventLog_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(eventLog_, ec);
    if (ec) engine::Log::error("Analytics: could not delete the event log: " + ec.message());
}

void AnalyticsClient::initialise(const std::string& appKey) {
    appKey_ = appKey;
    engine::Log::debug(idle() ? "Analytics: no app key, events are not reported"
                              : "Analytics: started, log level verbose");
}

void AnalyticsClient::setObserver(Observer o) {
    observer() = std::move(o);
}

void AnalyticsClient::logEvent(const std::string& name) {
    record(name, {}, std::nullopt);
}

void AnalyticsClient::logEvent(const std::string& name, const EventParams& params) {
    record(name, params, std::nullopt);
}

void AnalyticsClient::logEvent(const std::string& name, bool timed) {
    record(name, {}, timed);
}

void AnalyticsClient::record(const std::string& name, const EventParams& params,
                             std::optional<bool> timed) {
    // The observer sees every event handed to the client, also while it is idle.
    if (const Observer& o = observer()) o(name, params);
    if (idle()) return;
    engine::Log::debug("Analytics: event \"" + name + "\"");
    if (!eventLog_.empty()) {
        nlohmann::json line = {
            {"t", clock_ ? clock_() : 0.0}, {"name", name}, {"params", nlohmann::json(params)}};
        if (timed) line["timed"] = *timed;
        // Invalid UTF-8 in a name or value is replaced rather than failing the whole event.
        append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    }
}

bool AnalyticsClient::append(const std::string& line) {
    if (fd_ < 0) {
        std::error_code ec;
        if (eventLog_.has_parent_path())
            std::filesystem::create_directories(eventLog_.parent_path(), ec);
        fd_ = ::open(eventLog_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            if (!writeFailed_) {
                engine::Log::warning("Analytics: cannot open " + eventLog_.string() + " (" +
                                     std::strerror(errno) + "); events are not kept");
            }
            writeFailed_ = true;
            return false;
        }
    }
    // A line torn by a crash is ended first, so it never merges with this event.
    bool ok = endsWithNewline(fd_) || writeAll(fd_, "\n", 1);
    ok = ok && writeAll(fd_, line.data(), line.size());
    if (!ok && !writeFailed_) {
        engine::Log::warning("Analytics: cannot write " + eventLog_.string() + " (" +
                             std::strerror(errno) + ")");
    }
    writeFailed_ = writeFailed_ || !ok;
    return ok;
}

std::vector<LoggedEvent> readEventLog(const std::filesystem::path& file) {
    std::vector<LoggedEvent> events;
    std::ifstream in(file, std::ios::binary);
    if (!in) return events;
    int malformed = 0;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;  // the newline that ended a torn line
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        const bool valid = !j.is_discarded() && j.is_object() && j.contains("name") &&
                           j["name"].is_string() && j.contains("t") && j["t"].is_number() &&
                           (!j.contains("params") || j["params"].is_object()) &&
                           (!j.contains("timed") || j["timed"].is_boolean());
        bool paramsValid = valid;
        LoggedEvent e;
        if (valid) {
            e.t = j["t"].get<double>();
            e.name = j["name"].get<std::string>();
            if (j.contains("timed")) e.timed = j["timed"].get<bool>();
            if (j.contains("params")) {
                for (const auto& [k, v] : j["params"].items()) {
                    if (!v.is_string()) {
                        paramsValid = false;
                        break;
                    }
                    e.params.emplace(k, v.get<std::string>());
                }
            }
        }
        if (!paramsValid) {
            ++malformed;
            continue;
        }
        events.push_back(std::move(e));
    }
    if (malformed > 0) {
        engine::Log::warning("Analytics: skipped " + std::to_string(malformed) +
                             " malformed line(s) in " + file.string());
    }
    return events;
}

}  // namespace NorrikPlugin::Analytics
