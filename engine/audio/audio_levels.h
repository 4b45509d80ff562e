#pragma once
// The player's two volume controls: the music stream and every other sound (the effects). Each
// scales the volume its sources ask for; changing them reaches sounds already playing at once.
namespace engine::audio {

struct AudioLevels {
    float music = 1.f;    // 0 silent ... 1 as authored
    float effects = 1.f;  // 0 silent ... 1 as authored
    friend bool operator==(const AudioLevels&, const AudioLevels&) = default;
};

}  // namespace engine::audio
