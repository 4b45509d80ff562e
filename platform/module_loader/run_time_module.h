#pragma once
// Finding and opening the game's run-time modules (the video, web view, network and sound
// back-ends that bring big library trees of their own). A module is opened once and never
// closed: its threads and state live until the process ends.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform_modules {

// Where `fileName` may be: beside the game binary first, then where the build put it (tests run
// from elsewhere).
std::vector<std::filesystem::path> moduleFiles(const std::string& fileName);

// Opens the first of `files` that loads and whose `entry` symbol `use` accepts, and returns true.
// Otherwise false, with `why` saying what went wrong with the last one tried ("not found" when
// none exists).
bool openModule(const std::vector<std::filesystem::path>& files, const char* entry,
                const std::function<bool(void* symbol)>& use, std::string& why);

}  // namespace platform_modules
