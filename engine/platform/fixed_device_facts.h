/*
 * Answers every DeviceFacts query from one DeviceFactValues handed over at construction, never
 * asking the host. No method changes the values, so repeated queries agree.
 */
#pragma once
// Reports fixed values: the null back-end (the engine fills it from its EngineConfig).
#include <utility>

#include "engine/platform/device_facts.h"

namespace engine {

class FixedDeviceFacts final : public DeviceFacts {
  public:
    // Taken by value and moved: a caller passing a temporary pays for no string copies.
    explicit FixedDeviceFacts(DeviceFactValues values) : values_(std::move(values)) {}

    std::string systemLanguage() const override { return values_.systemLanguage; }
    std::string deviceModel() const override { return values_.deviceModel; }
    std::string deviceUniqueIdentifier() const override { return values_.deviceUniqueIdentifier; }
    std::string operatingSystem() const override { return values_.operatingSystem; }
    // The default is 0 by 0, so check before dividing by a side.
    ScreenSize screenSize() const override { return values_.screen; }
    NetworkReachability reachability() const override { return values_.reachability; }
    std::string applicationId() const override { return values_.applicationId; }
    std::string applicationVersion() const override { return values_.applicationVersion; }
    // Empty by default; a file name appended to an empty path is relative to the working
    // directory.
    std::filesystem::path persistentDataPath() const override { return values_.persistentDataPath; }
    std::filesystem::path streamingAssetsPath() const override {
        return values_.streamingAssetsPath;
    }
    bool isDevelopmentBuild() const override { return values_.developmentBuild; }

  private:
    DeviceFactValues values_;
};

}  // namespace engine
