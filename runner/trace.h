#pragma once
// The headless runner's trace: one JSON object per line, each with the game time "t" and the
// frame number "frame" first.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

class Trace {
  public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Flushes and closes the file; false with `error` when any line was lost (a full disk).
    bool close(std::string& error);

    void setClock(double t, long long frame) {
        t_ = t;
        frame_ = frame;
    }
    // Writes {"t":..., "frame":..., "ev": ev, ...fields}.
    void write(const std::string& ev, const nlohmann::ordered_json& fields);

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int failure_ = 0;  // errno of the first line that could not be written; the rest are dropped
    double t_ = 0.0;
    long long frame_ = 1;  // lines written while the first frame is being set up belong to it
};

// Rounds to 4 decimals so traces stay readable and stable.
double traceNumber(double v);
