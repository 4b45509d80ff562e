// Device facts of a desktop machine: language from the locale, the XDG data folder.
#include "platform/desktop/desktop_device_facts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

namespace {

using tk_test::ScopedEnv;

using platform_desktop::DesktopDeviceFacts;

// Each locale string goes straight to languageOfLocale, so the result does not depend on the
// environment of the machine running the test.
TEST(DesktopDeviceFacts, LanguageOfALocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Only the language code in front decides: "pt_BR.UTF-8@x" is still Portuguese with its
    // region, encoding and modifier. An empty string, the "C" and "POSIX" locales and a code
    // without a known language all give "Unknown".
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "German"}, {"en_GB", "English"},
        {"fr", "French"},          {"pt_BR.UTF-8@x", "Portuguese"},
        {"C", "Unknown"},          {"POSIX", "Unknown"},
        {"", "Unknown"},           {"xx_YY", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform_desktop::languageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST(DesktopDeviceFacts, ReadsTheLocaleAndTheXdgFolderAndKeepsWhatItIsGiven) {
    // LC_ALL outranks the other locale variables, so a value set on the test machine would hide
    // the LC_MESSAGES value under test.
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", "it_IT.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/tk-xdg-data");
    engine::DeviceFactValues base;
    base.applicationVersion = "2.5";
    base.developmentBuild = true;
    base.screen = {800, 600};
    const DesktopDeviceFacts facts(base);
    EXPECT_EQ(facts.systemLanguage(), "Italian") << "LC_MESSAGES before LANG";
    EXPECT_EQ(facts.persistentDataPath(),
              std::filesystem::path("/tmp/tk-xdg-data/tiddlekin-train"));
    EXPECT_FALSE(facts.operatingSystem().empty());
    EXPECT_FALSE(facts.deviceModel().empty());
    EXPECT_EQ(facts.applicationVersion(), "2.5");
    EXPECT_TRUE(facts.isDevelopmentBuild());
    EXPECT_EQ(facts.screenSize().width, 800);

    // XDG_DATA_HOME is still set here, so this shows that a path handed in wins over the
    // environment.
    base.persistentDataPath = "/tmp/tk-given";
    EXPECT_EQ(DesktopDeviceFacts(base).persistentDataPath(),
              std::filesystem::path("/tmp/tk-given"));
    // With no XDG_DATA_HOME the folder falls back to .local/share below HOME. This second override
    // of the variable ends before the first, as locals are destroyed in reverse order.
    ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", "/tmp/tk-home");
    EXPECT_EQ(platform_desktop::xdgDataFolder(),
              std::filesystem::path("/tmp/tk-home/.local/share/tiddlekin-train"));
}

TEST(DesktopDeviceFacts, ReachabilityComesFromTheInterfacesUnlessOffline) {
    const engine::DeviceFactValues base;
    // The expected value is asked from the machine too, since its network state is not known in
    // advance.
    EXPECT_EQ(DesktopDeviceFacts(base).reachability(),
              platform_desktop::reachabilityOfInterfaces());
    EXPECT_EQ(DesktopDeviceFacts(base, /*offline=*/true).reachability(),
              engine::NetworkReachability::NotReachable);
}

}  // namespace
