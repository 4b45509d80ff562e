#pragma once
// What the game may know about the device and the application it runs as.
#include <filesystem>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

struct ScreenSize {
    int width = 0;  // pixels
    int height = 0;
};

// Every fact as a plain value: what the null back-end reports, and a start for real ones.
struct DeviceFactValues {
    std::string systemLanguage = "English";
    std::string deviceModel = "headless";
    std::string deviceUniqueIdentifier = "00000000-0000-0000-0000-000000000000";
    std::string operatingSystem = "headless";
    ScreenSize screen{};
    NetworkReachability reachability = NetworkReachability::NotReachable;
    std::string applicationId = "com.tiddlekin.train";
    std::string applicationVersion = "1.0";
    std::filesystem::path persistentDataPath{};
    std::filesystem::path streamingAssetsPath{};
    bool developmentBuild = false;
};

class DeviceFacts {
  public:
    virtual ~DeviceFacts() = default;

    // The language's English name: "English", "German", ...; "Unknown" when not known.
    virtual std::string systemLanguage() const = 0;
    virtual std::string deviceModel() const = 0;
    // Stable for this device and application; not a secret, not personal.
    virtual std::string deviceUniqueIdentifier() const = 0;
    virtual std::string operatingSystem() const = 0;
    // The device's screen (not the engine's drawing surface: Engine::screenWidth/Height).
    virtual ScreenSize screenSize() const = 0;
    virtual NetworkReachability reachability() const = 0;
    virtual std::string applicationId() const = 0;
    virtual std::string applicationVersion() const = 0;
    // Where stored settings and caches live; created by whoever writes there first.
    virtual std::filesystem::path persistentDataPath() const = 0;
    // The packaged files shipped with the application.
    virtual std::filesystem::path streamingAssetsPath() const = 0;
    virtual bool isDevelopmentBuild() const = 0;
};

}  // namespace engine
