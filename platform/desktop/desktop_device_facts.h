#pragma once
// Device facts of a desktop machine: the language from the locale environment ($LC_ALL,
// $LC_MESSAGES, $LANG), the operating system from uname, the model from the firmware's
// product name, the data folder $XDG_DATA_HOME/tiddlekin-train (else
// ~/.local/share/tiddlekin-train), and reachability from the network interfaces (an interface
// that is up with a routable address; a mobile modem's counts as the carrier's network).
// Everything else, and a data folder given in `base`, is reported as given. An offline device
// reports itself not reachable whatever its interfaces say.
#include "engine/platform/device_facts.h"

namespace platform_desktop {

class DesktopDeviceFacts final : public engine::DeviceFacts {
  public:
    explicit DesktopDeviceFacts(engine::DeviceFactValues base, bool offline = false);

    std::string systemLanguage() const override { return values_.systemLanguage; }
    std::string deviceModel() const override { return values_.deviceModel; }
    std::string deviceUniqueIdentifier() const override { return values_.deviceUniqueIdentifier; }
    std::string operatingSystem() const override { return values_.operatingSystem; }
    engine::ScreenSize screenSize() const override { return values_.screen; }
    engine::NetworkReachability reachability() const override { return values_.reachability; }
    std::string applicationId() const override { return values_.applicationId; }
    std::string applicationVersion() const override { return values_.applicationVersion; }
    std::filesystem::path persistentDataPath() const override { return values_.persistentDataPath; }
    std::filesystem::path streamingAssetsPath() const override {
        return values_.streamingAssetsPath;
    }
    bool isDevelopmentBuild() const override { return values_.developmentBuild; }

  private:
    engine::DeviceFactValues values_;
};

// The language's English name for a locale such as "de_DE.UTF-8"; "Unknown" for others.
std::string languageOfLocale(std::string_view locale);

// How the machine's network interfaces reach a network, read now.
engine::NetworkReachability reachabilityOfInterfaces();

// The user's data folder for the game as the XDG rules place it.
std::filesystem::path xdgDataFolder();

}  // namespace platform_desktop
