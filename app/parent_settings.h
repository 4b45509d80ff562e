#pragma once
// The grown-ups' settings from the parents' corner, kept in the stored settings and applied
// at once: music and effects volume (percent), anonymous play statistics on or off, the "more
// apps" opt-out and the play-time limit. Every change is saved before it returns.
#include <array>

namespace engine {
class Engine;
}

namespace parent_settings {

inline constexpr const char* kMusicVolume = "music_volume";          // 0 ... 100, default 100
inline constexpr const char* kEffectsVolume = "effects_volume";      // 0 ... 100, default 100
inline constexpr const char* kMoreAppsOptOut = "more_apps_opt_out";  // 1: no cross-promotion
inline constexpr const char* kPlayLimit = "play_limit_minutes";      // 0: no limit
inline constexpr int kVolumeStep = 10;
inline constexpr int kMaxPlayLimit = 240;
// What the corner offers; a stored value between them (a shorter demo limit) is kept.
inline constexpr std::array<int, 4> kPlayLimitChoices = {0, 10, 20, 30};

int musicVolume(engine::Engine& e);
int effectsVolume(engine::Engine& e);
void setMusicVolume(engine::Engine& e, int percent);    // held to 0 ... 100
void setEffectsVolume(engine::Engine& e, int percent);  // held to 0 ... 100

// Through the analytics manager's own stored setting.
bool statisticsOn(engine::Engine& e);
void setStatisticsOn(engine::Engine& e, bool on);

bool moreAppsShown(engine::Engine& e);
void setMoreAppsShown(engine::Engine& e, bool shown);

// Minutes, 0 for none; a stored value outside 0 ... kMaxPlayLimit counts as none.
int playLimitMinutes(engine::Engine& e);
// Also starts the play time over, so a new limit counts from now.
void setPlayLimitMinutes(engine::Engine& e, int minutes);

// Gives the engine the stored volumes and picks up a train left asleep by the last run; the
// game start calls it before the first scene.
void applyStored(engine::Engine& e);

}  // namespace parent_settings
