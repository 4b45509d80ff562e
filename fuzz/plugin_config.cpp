// The framework's settings file (norrik-config.json) from outside: reading never crashes, and
// an analytics key the file sets to empty is never replaced by the built-in one.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/norrik_plugin_config.h"
#include "fuzz/fuzz_support.h"

using NorrikPlugin::NorrikPluginConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    static const bool clean = [] {
        for (const char* name : {"NORRIK_CONFIG_FILE", "NORRIK_ANALYTICS_KEY", "NORRIK_SERVER_URL",
                                 "NORRIK_CONTENT_HOST", "NORRIK_VIDEO_HOST", "NORRIK_WEB_SITE"})
            ::unsetenv(name);
        return true;
    }();
    (void)clean;
    fuzz::writeScratch("norrik-config.json", data, size);
    NorrikPluginConfig::load(fuzz::scratchDir());
    const NorrikPluginConfig::Values& values = NorrikPluginConfig::values();
    // Every address the framework builds from them stays a text it can use.
    const std::string urls = NorrikPluginConfig::SERVER_URL() + NorrikPluginConfig::XML_URL() +
                             NorrikPluginConfig::VERSION_URL() +
                             NorrikPluginConfig::PRIVACY_POLICY_URL() +
                             NorrikPluginConfig::VIDEO_XML_URL();
    (void)urls;
    const auto doc = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
    if (doc.is_object()) {
        const auto key = doc.find("analyticsKey");
        if (key != doc.end() && key->is_string() && key->get<std::string>().empty() &&
            values.analyticsKey == NorrikPluginConfig::defaults().analyticsKey)
            __builtin_trap();
    }
    return 0;
}
