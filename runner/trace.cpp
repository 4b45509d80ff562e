#include "runner/trace.h"

#include <cmath>

Trace::~Trace() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Trace::open(const std::filesystem::path& file, std::string& error) {
    file_ = std::fopen(file.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write trace file " + file.string();
        return false;
    }
    return true;
}

void Trace::write(const std::string& ev, const nlohmann::ordered_json& fields) {
    if (file_ == nullptr) return;
    nlohmann::ordered_json line;
    line["t"] = traceNumber(t_);
    line["frame"] = frame_;
    line["ev"] = ev;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // Replace rather than throw on text that is not valid UTF-8.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
}

double traceNumber(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
