/*
 * Reads the mute switch from the environment, afresh on each call, without caching.
 */
#include "engine/audio/audio_backend.h"

#include <cstdlib>
#include <string_view>

namespace engine::audio {

bool muteRequestedByEnvironment() {
    const char* v = std::getenv("TK_MUTE");
    return v != nullptr && *v != 0 && std::string_view(v) != "0";
}

}  // namespace engine::audio
