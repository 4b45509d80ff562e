#pragma once
// Offscreen pictures of the game: the engine's frame drawn by SDL's software renderer into a
// picture in memory and written as PNG. Needs no display and no GPU.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runner/options.h"

namespace engine {
class Engine;
}

class ScreenshotCamera {
  public:
    // Draws at the engine's screen size. nullptr with `error` set when drawing is impossible.
    static std::unique_ptr<ScreenshotCamera> create(engine::Engine& engine, std::string& error);
    ~ScreenshotCamera();
    ScreenshotCamera(const ScreenshotCamera&) = delete;
    ScreenshotCamera& operator=(const ScreenshotCamera&) = delete;

    // Draws the engine's current state and writes it to `file`; false with `error` set.
    bool capture(const std::filesystem::path& file, std::string& error);
    // Draws the current state without writing it (for timing).
    void draw();

  private:
    struct Parts;
    explicit ScreenshotCamera(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// Takes requested pictures during a run, each in the first frame drawn at or after its time
// (less half a frame, so "--at 2" is the frame at 2 s even with rounding).
class ScreenshotSchedule {
  public:
    struct Taken {
        std::filesystem::path file;
        double at = 0.0;    // asked for
        double time = 0.0;  // game time of the frame drawn
    };

    ScreenshotSchedule(engine::Engine& engine, std::vector<ScreenshotRequest> requests);
    ~ScreenshotSchedule();
    ScreenshotSchedule(const ScreenshotSchedule&) = delete;
    ScreenshotSchedule& operator=(const ScreenshotSchedule&) = delete;

    // Hooks the engine's drawing step; false with `error` set when pictures cannot be drawn.
    bool start(std::string& error);

    const std::vector<Taken>& taken() const { return taken_; }
    // Problems met while writing (one line each) and requests the run ended before.
    std::vector<std::string> problems() const;

  private:
    void onFrame();

    engine::Engine& engine_;
    std::vector<ScreenshotRequest> pending_;
    std::vector<Taken> taken_;
    std::vector<std::string> errors_;
    std::unique_ptr<ScreenshotCamera> camera_;
    bool hooked_ = false;
};
