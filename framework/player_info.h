#pragma once
// Launch information: a stable anonymous user identifier and the times and application
// versions of the first, the previous and the current launch, kept in the engine's stored
// settings, and a web form describing user, application and device for a server.
//
// One per engine, made by the first GetPlayerInfo(); making it rolls the stored launch data
// once. Times are stored as ISO 8601 local time with its offset ("2026-05-01T14:03:09+02:00"),
// the same text in every culture; a stored time that does not parse counts as absent.
//
// The form's device identifier is a random identifier made for this application once and kept
// in the stored settings ("deviceID"), never an identifier of the hardware or the system.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace NorrikPlugin {

class PlayerInfo {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Form = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* pref_userID = "userID";
    static constexpr const char* pref_firstLaunchTime = "firstLaunchTime";
    static constexpr const char* pref_lastLaunchTime = "lastLaunchTime";
    static constexpr const char* pref_currentLaunchTime = "currentLaunchTime";
    static constexpr const char* pref_firstLaunchVersion = "firstLaunchVersion";
    static constexpr const char* pref_lastLaunchVersion = "lastLaunchVersion";
    static constexpr const char* pref_currentLaunchVersion = "currentLaunchVersion";
    static constexpr const char* pref_deviceID = "deviceID";

    // The engine's player info; the first call makes it and rolls the stored launch data.
    static PlayerInfo& GetPlayerInfo(engine::Engine& engine);

    // The web form: userID, bundleIdentifier, appVersion, localization, deviceModel,
    // deviceUniqueIdentifier, operatingSystem, orientation, screenWidthInPixels,
    // screenHeightInPixels, os.
    Form GetPlayerData() const;

    std::string bundleIdentifier;
    std::string userID;
    TimePoint firstLaunchTime;
    TimePoint lastLaunchTime;
    TimePoint currentLaunchTime;
    std::string firstLaunchVersion;
    std::string lastLaunchVersion;
    std::string currentLaunchVersion;
    std::string deviceID;

    // Test seam: the clock launches are timed by (empty: the system clock).
    static void setClockForTests(Clock clock);

    // The stored text form of a time, and its strict reading back.
    static std::string formatLocalTime(TimePoint t);
    static std::optional<TimePoint> parseLocalTime(std::string_view text);
    // A random identifier: 32 lower-case hexadecimal digits grouped 8-4-4-4-12.
    static std::string newGuid();

    explicit PlayerInfo(engine::Engine& engine);  // use GetPlayerInfo()

  private:
    engine::Engine* engine_;
};

}  // namespace NorrikPlugin
