/*
 * Appends events to a file as lines of JSON and remembers the first write error until the end.
 * After open(), the caller sets the clock with setClock(), and write() stamps each line with it.
 * write() reports nothing itself, so close() is where the caller learns that lines were lost.
 */
#include "runner/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

Trace::~Trace() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Trace::open(const std::filesystem::path& file, std::string& error) {
    path_ = file;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot write trace file " + file.string() + ": it is a folder";
        return false;
    }
    file_ = std::fopen(file.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write trace file " + file.string();
        return false;
    }
    return true;
}

void Trace::write(const std::string& ev, const nlohmann::ordered_json& fields) {
    if (file_ == nullptr || failure_ != 0) return;
    nlohmann::ordered_json line;
    // ordered_json keeps insertion order, so these three keys lead the line.
    line["t"] = traceNumber(t_);
    line["frame"] = frame_;
    line["ev"] = ev;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // Replace rather than throw on text that is not valid UTF-8.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failure_ = errno ? errno : EIO;
}

bool Trace::close(std::string& error) {
    if (file_ == nullptr) return true;
    // fwrite buffers, so a full disk may show up only at this flush or at the fclose below.
    if (failure_ == 0 && std::fflush(file_) != 0) failure_ = errno ? errno : EIO;
    if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno ? errno : EIO;
    file_ = nullptr;
    if (failure_ != 0) {
        error =
            "trace file " + path_.string() + " could not be written: " + std::strerror(failure_);
        return false;
    }
    return true;
}

// For example 1.23456 becomes 12345.6, rounds to 12346 and gives 1.2346.
double traceNumber(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
