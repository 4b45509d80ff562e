/*
 * Reads and writes the grown-ups' choices through the engine's settings, except the statistics
 * switch, which goes through the analytics manager. The number setters clamp and save a value
 * before applying it: volumes go to the engine's audio levels, and a play limit restarts the play
 * clock. The number getters check the range again on reading.
 */
#include "app/parent_settings.h"

#include <algorithm>

#include "app/play_clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"

namespace parent_settings {

namespace {

int percentSetting(engine::Engine& e, const char* key) {
    // A missing key counts as 100; a stored 130 also reads as 100.
    return std::clamp(e.settings().getInt(key, 100), 0, 100);
}

void store(engine::Engine& e, const char* key, int value) {
    e.settings().setInt(key, value);
    // A failed save is only logged, and the caller carries on as usual.
    if (!e.settings().save())
        engine::Log::warning(std::string("parents' corner: not saved: ") + key);
}

// Reads both levels back from the settings, so a new value must be stored first; 70 percent
// becomes 0.7.
void applyVolumes(engine::Engine& e) {
    e.setAudioLevels({musicVolume(e) / 100.f, effectsVolume(e) / 100.f});
}

}  // namespace

int musicVolume(engine::Engine& e) {
    return percentSetting(e, kMusicVolume);
}

int effectsVolume(engine::Engine& e) {
    return percentSetting(e, kEffectsVolume);
}

void setMusicVolume(engine::Engine& e, int percent) {
    store(e, kMusicVolume, std::clamp(percent, 0, 100));
    applyVolumes(e);
}

void setEffectsVolume(engine::Engine& e, int percent) {
    store(e, kEffectsVolume, std::clamp(percent, 0, 100));
    applyVolumes(e);
}

bool statisticsOn(engine::Engine& e) {
    auto* plugin = NorrikPlugin::PluginManager::Instance(e);
    auto* analytics = plugin != nullptr ? plugin->analytics() : nullptr;
    // Without an analytics manager the statistics read as off, and setStatisticsOn changes
    // nothing.
    return analytics != nullptr && analytics->reportingEnabled();
}

void setStatisticsOn(engine::Engine& e, bool on) {
    auto* plugin = NorrikPlugin::PluginManager::Instance(e);
    if (auto* analytics = plugin != nullptr ? plugin->analytics() : nullptr) {
        analytics->setReportingEnabled(on);
    }
}

bool moreAppsShown(engine::Engine& e) {
    // The flag is stored inverted: only 1 hides the apps, and a missing key shows them.
    return e.settings().getInt(kMoreAppsOptOut, 0) != 1;
}

void setMoreAppsShown(engine::Engine& e, bool shown) {
    store(e, kMoreAppsOptOut, shown ? 0 : 1);
}

int playLimitMinutes(engine::Engine& e) {
    const int minutes = e.settings().getInt(kPlayLimit, 0);
    // 240 is kept, but a stored 241 counts as no limit, whereas the setter would lower it to 240.
    return minutes > 0 && minutes <= kMaxPlayLimit ? minutes : 0;
}

void setPlayLimitMinutes(engine::Engine& e, int minutes) {
    store(e, kPlayLimit, std::clamp(minutes, 0, kMaxPlayLimit));
    // The restart also wakes a sleeping train, even when the same limit is chosen again.
    PlayClock::restart(e);
}

void applyStored(engine::Engine& e) {
    applyVolumes(e);
    PlayClock::resumeStored(e);
}

}  // namespace parent_settings
