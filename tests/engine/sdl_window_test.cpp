// The SDL video drivers the window takes for having no screen: with one of them the game plays
// the short headless ride rather than an invisible, unpaced one (tests/runner/hostile_input_test).
#include <gtest/gtest.h>

#include "platform/sdl/sdl_window.h"

namespace {

TEST(SdlWindow, DriversWithoutAScreenAreKnownByName) {
    const struct {
        const char* driver;
        bool screenless;
    } cases[] = {{"dummy", true}, {"offscreen", true}, {"evdev", true},
                 {"x11", false},  {"wayland", false},  {"kmsdrm", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(frontend::screenlessVideoDriver(c.driver), c.screenless) << c.driver;
    }
}

}  // namespace
