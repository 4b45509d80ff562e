/*
 * Keeps a player's identifiers and launch history in the engine's settings and gives them out as
 * form data. GetPlayerInfo() finds the engine's host component or creates one; the PlayerInfo
 * constructor then reads the stored values, fills gaps with fresh identifiers or this launch's
 * time and version, writes the shifted record back and saves. Times are stored through
 * formatLocalTime() and parseLocalTime(), to whole seconds. The host list and the clock override
 * are shared by the whole process and have no lock.
 */
#include "framework/player_info.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/platform/device_facts.h"
#include "engine/settings.h"

namespace NorrikPlugin {
namespace {

PlayerInfo::Clock& clockOverride() {
    static PlayerInfo::Clock clock;
    return clock;
}

PlayerInfo::TimePoint now() {
    return clockOverride() ? clockOverride()() : std::chrono::system_clock::now();
}

// Keeps an engine's PlayerInfo on an object of its own that survives scene loads.
class PlayerInfoHost final : public engine::Component {
  public:
    static std::vector<PlayerInfoHost*>& hosts() {
        static std::vector<PlayerInfoHost*> all;
        return all;
    }
    ~PlayerInfoHost() override { std::erase(hosts(), this); }
    // Takes the host off the list when the engine destroys the component, so GetPlayerInfo() no
    // longer finds it; the destructor's erase then has nothing to remove.
    void onDestroy() override { std::erase(hosts(), this); }

    // Set by GetPlayerInfo() before the host is listed, so a listed host has one.
    std::unique_ptr<PlayerInfo> info;
};

}  // namespace

// Affects only clock reads made afterwards; a PlayerInfo already built keeps its launch time. An
// empty clock brings the system clock back.
void PlayerInfo::setClockForTests(Clock clock) {
    clockOverride() = std::move(clock);
}

std::string PlayerInfo::formatLocalTime(TimePoint t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;  // seconds east of UTC
    // The sign is printed apart, so the division works on the magnitude: -12600 seconds gives 210
    // minutes and "-03:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60 % 100), static_cast<int>(minutes % 60));
    return std::string(text) + zone;
}

std::optional<PlayerInfo::TimePoint> PlayerInfo::parseLocalTime(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SS+HH:MM.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    // After this length and character check num() can read digits without testing them, and
    // text[19] is known to be a sign.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = text[i];
        const char want = kShape[i];
        if (want == 'd' ? (c < '0' || c > '9') : want == '+' ? (c != '+' && c != '-') : c != want)
            return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    const int offH = num(20, 2);
    const int offM = num(23, 2);
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60 || offH > 14 || offM > 59) {
        return std::nullopt;
    }
    // timegm rewrites its argument, so the fields as read are kept for comparison. Second 60
    // passes the range check, but 23:59:60 rolls into the next day and is refused below.
    const std::tm asGiven = tm;
    const std::time_t utc = ::timegm(&tm);
    // timegm normalises impossible dates (31 February): those are not times.
    if (tm.tm_mday != asGiven.tm_mday || tm.tm_mon != asGiven.tm_mon) return std::nullopt;
    // The fields were converted as if they were UTC, so the offset comes off: 14:03:09+02:00 is
    // 14:03:09 less 7200 seconds, 12:03:09 UTC.
    const long offset = (text[19] == '-' ? -1 : 1) * (offH * 3600L + offM * 60L);
    return std::chrono::system_clock::from_time_t(utc - offset);
}

std::string PlayerInfo::newGuid() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string guid;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
        int d = digit(device);
        if (i == 12) d = 4;            // version 4: random
        // Keeps the low two bits under a set top bit, so the digit is 8 to b: 13 gives 8 | 1 = 9.
        if (i == 16) d = 8 | (d & 3);  // the standard variant
        guid += kHex[d];
    }
    return guid;
}

// Engines are told apart by address. If the host is destroyed, the next call builds a new one and
// shifts the stored launches again.
PlayerInfo& PlayerInfo::GetPlayerInfo(engine::Engine& engine) {
    for (PlayerInfoHost* host : PlayerInfoHost::hosts()) {
        if (&host->engine() == &engine) return *host->info;
    }
    engine::GameObject& object = engine.createObject("NorrikPlayerInfo");
    engine.dontDestroyOnLoad(object);
    auto& host = object.addComponent<PlayerInfoHost>();
    host.info = std::make_unique<PlayerInfo>(engine);
    PlayerInfoHost::hosts().push_back(&host);
    return *host.info;
}

PlayerInfo::PlayerInfo(engine::Engine& engine) : engine_(&engine) {
    engine::Settings& stored = engine.settings();
    const engine::DeviceFacts& device = *engine.platform().device;
    // Read once, so on a first run the launch times all hold the same instant.
    const TimePoint launch = now();
    const std::string version = device.applicationVersion();

    bundleIdentifier = device.applicationId();
    userID = stored.getString(pref_userID);
    if (userID.empty()) userID = newGuid();
    deviceID = stored.getString(pref_deviceID);
    if (deviceID.empty()) deviceID = newGuid();

    auto storedTime = [&](const char* key) {
        return parseLocalTime(stored.getString(key)).value_or(launch);
    };
    auto storedVersion = [&](const char* key) {
        const std::string v = stored.getString(key);
        return v.empty() ? version : v;
    };
    firstLaunchTime = storedTime(pref_firstLaunchTime);
    lastLaunchTime = storedTime(pref_lastLaunchTime);
    // Held in a local because the current-launch key is overwritten below; this value becomes the
    // stored last launch.
    const TimePoint previousLaunchTime = storedTime(pref_currentLaunchTime);
    firstLaunchVersion = storedVersion(pref_firstLaunchVersion);
    lastLaunchVersion = storedVersion(pref_lastLaunchVersion);
    const std::string previousLaunchVersion = storedVersion(pref_currentLaunchVersion);

    stored.setString(pref_userID, userID);
    stored.setString(pref_deviceID, deviceID);
    // The instant stays, but the text follows the device's present time zone: a stored
    // 14:03:09+02:00 is rewritten as 12:03:09+00:00 on a device set to UTC.
    stored.setString(pref_firstLaunchTime, formatLocalTime(firstLaunchTime));
    stored.setString(pref_firstLaunchVersion, firstLaunchVersion);
    stored.setString(pref_lastLaunchTime, formatLocalTime(previousLaunchTime));
    stored.setString(pref_lastLaunchVersion, previousLaunchVersion);
    currentLaunchTime = launch;
    currentLaunchVersion = version;
    stored.setString(pref_currentLaunchTime, formatLocalTime(currentLaunchTime));
    stored.setString(pref_currentLaunchVersion, currentLaunchVersion);
    stored.save();
}

PlayerInfo::Form PlayerInfo::GetPlayerData() const {
    const engine::DeviceFacts& device = *engine_->platform().device;
    const engine::ScreenSize screen = device.screenSize();
    // A square screen counts as landscape.
    const bool portrait = screen.height > screen.width;
    return {
        {"userID", userID},
        {"bundleIdentifier", bundleIdentifier},
        {"appVersion", currentLaunchVersion},
        {"localization", device.systemLanguage()},
        {"deviceModel", device.deviceModel()},
        {"deviceUniqueIdentifier", deviceID},
        {"operatingSystem", device.operatingSystem()},
        {"orientation", portrait ? "Portrait" : "Landscape"},
        {"screenWidthInPixels", std::to_string(screen.width)},
        {"screenHeightInPixels", std::to_string(screen.height)},
        {"os", "android"},
    };
}

}  // namespace NorrikPlugin
