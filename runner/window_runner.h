#pragma once
// The game in a window: SDL drawing at the display's refresh (60 frames a second), mouse and
// touch as pointer input, Escape or closing the window quits. Without a display it says so in
// one line and plays a short autoplay ride headless instead, writing a few screenshots.
#include <filesystem>
#include <iosfwd>

#include "runner/options.h"

int runWindowed(const RunOptions& options, std::ostream& out, std::ostream& err);

// The headless stand-in for a window: an autoplay ride of the options' scene (TrainS2 when none
// is named) with screenshots in `screenshotDir`, which it names on `out`.
int runWithoutDisplay(const RunOptions& options, const std::filesystem::path& screenshotDir,
                      std::ostream& out, std::ostream& err);

// Where the fallback writes its screenshots: build/screenshots under the working folder when
// there is a build folder, else a folder in the system's temporary folder.
std::filesystem::path defaultScreenshotDir();
