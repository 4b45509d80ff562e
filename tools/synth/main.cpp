// Generates the game's sounds: synth OUTPUT_DIR writes one WAV per sound and clips.json, which
// lists each clip's file (relative to the content folder) and length in seconds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <system_error>

#include "tools/synth/sounds.h"
#include "tools/synth/wav_file.h"

// Exits with 2 for a wrong argument count and 1 when the folder, a WAV or the manifest fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // An existing folder is no error here, and failures arrive in ec instead of as an exception.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::ofstream manifest(dir / "clips.json", std::ios::trunc);
    manifest << "{\n";
    const auto sounds = synth::makeAllSounds();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto& s = sounds[i];
        const auto file = dir / (s.name + ".wav");
        if (!synth::writeWav(file, s.buffer.samples(), synth::kSampleRate)) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
        // The "audio/" prefix is fixed, whatever OUTPUT_DIR is. Names go in unescaped, so they
        // must hold no quotes or backslashes.
        manifest << "  \"" << s.name << "\": {\"file\": \"audio/" << s.name
                 << ".wav\", \"length\": " << std::fixed << std::setprecision(4)
                 << s.buffer.seconds() << ", \"loops\": " << (s.loops ? "true" : "false") << "}"
                 << (i + 1 < sounds.size() ? "," : "") << "\n";
    }
    manifest << "}\n";
    // A failed open or insertion leaves the stream in a failed state that persists, so this one
    // test also reports a manifest that never opened.
    return manifest ? 0 : 1;
}
