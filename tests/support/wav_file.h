#pragma once
// Sound clips for the sound tests: real WAV files SDL_mixer reads.
#include <filesystem>

namespace tk_test {

// A quiet 16-bit mono WAV of `seconds` at 22050 Hz.
void writeWav(const std::filesystem::path& file, double seconds);

}  // namespace tk_test
