// The SDL desktop module: a headless run without pictures never loads it; the first decoded
// picture does, on whichever thread decodes it. A module that is missing, not a module or not
// ours gives one line saying why; then a headless run's pictures fail as bad pictures do, a
// window run says why it cannot open a window and stops, and --screenshot fails plainly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/platform/web_requests.h"
#include "platform/sdl_loader/sdl_desktop_module.h"
#include "runner/game_start.h"
#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unusable_modules.h"

namespace {

constexpr const char* kUnusable = "sdl: the SDL desktop module libtk_sdl_desktop.so cannot be used";

// A 1x1 RGBA picture.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80, 0xeb, 0x47,
    0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Whether this process has the module mapped.
bool moduleMapped() {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
    return text.find(TK_SDL_DESKTOP_MODULE_FILE) != std::string::npos;
}

// Each test is a process of its own (ctest), so "not yet loaded" holds at its start.
TEST(SdlModule, AHeadlessRunLoadsItOnlyWithItsFirstPictureOnTheDecodingThread) {
    tk_test::TempDir dir("sdl_module");
    std::ostringstream out, err;
    const int status = runMain({"--headless", "--scene", "TrainS2", "--frames", "30", "--quiet",
                                "--offline", "--data-dir", (dir.path() / "data").string()},
                               out, err);
    ASSERT_EQ(status, kExitOk) << err.str();
    EXPECT_FALSE(moduleMapped()) << "a run without pictures needs no SDL";

    engine::WebImage image;
    std::string error;
    bool decoded = false;
    // Downloaded pictures are decoded on the web worker, not the game thread.
    std::thread([&] { decoded = pictureDecoderFromSettings()(kPng, image, error); }).join();
    EXPECT_TRUE(decoded) << error;
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rgba.size(), 4u);
    EXPECT_TRUE(moduleMapped());
    EXPECT_FALSE(pictureDecoderFromSettings()({0x89, 'P', 'N', 'G'}, image, error))
        << "a bad picture is still refused";
}

TEST(SdlModule, WithoutTheModuleOneLineSaysWhy) {
    tk_test::TempDir dir("sdl_module");
    const auto cases = tk_test::unusableModules(
        dir.path(), TK_SDL_DESKTOP_MODULE_FILE,
        std::filesystem::path(TK_BINARY_DIR) / "libtk_curl_web.so", "tk_sdl_desktop");
    engine::Log::setGameThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        platform_sdl::SdlDesktopModule module(c.files);
        EXPECT_EQ(module.desktop(), nullptr);
        EXPECT_EQ(module.desktop(), nullptr) << "tried once";
        EXPECT_FALSE(module.why().empty());
        engine::Log::deliverQueued();
        EXPECT_EQ(log.count(kUnusable), 1) << "said once";
        EXPECT_TRUE(log.contains(c.why));
    }
    EXPECT_FALSE(moduleMapped());
}

TEST(SdlModule, WithoutTheModuleEachRunSaysWhatItCannotDo) {
    tk_test::TempDir dir("sdl_module");
    const std::string data = (dir.path() / "data").string();
    const std::string shot = (dir.path() / "shot.png").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {"window",
         {"--scene", "TrainS2", "--frames", "1", "--data-dir", data},
         kExitNoWindow,
         "cannot open a window: the SDL desktop module libtk_sdl_desktop.so cannot be used"},
        {"screenshot",
         {"--headless", "--scene", "TrainS2", "--frames", "10", "--data-dir", data, "--screenshot",
          shot, "--at", "0.1"},
         kExitOutputLost,
         "no screenshots: the SDL desktop module libtk_sdl_desktop.so cannot be used"},
    };
    engine::Log::setGameThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform_sdl::useDesktopModuleFiles({dir.path() / "none" / TK_SDL_DESKTOP_MODULE_FILE});
        engine::LogCapture log;
        std::ostringstream out, err;
        EXPECT_EQ(runMain(c.args, out, err), c.status) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(shot));
        engine::Log::deliverQueued();
        EXPECT_EQ(log.count(kUnusable), 1);
    }

    // A headless run's pictures fail to decode, as a bad picture would.
    platform_sdl::useDesktopModuleFiles({dir.path() / "none" / TK_SDL_DESKTOP_MODULE_FILE});
    engine::LogCapture log;
    engine::WebImage image;
    std::string error;
    EXPECT_FALSE(pictureDecoderFromSettings()(kPng, image, error));
    EXPECT_NE(error.find("no picture decoder"), std::string::npos) << error;
    EXPECT_FALSE(pictureDecoderFromSettings()(kPng, image, error));
    engine::Log::deliverQueued();
    EXPECT_EQ(log.count(kUnusable), 1) << "said once";
    EXPECT_FALSE(moduleMapped());
    platform_sdl::useDesktopModuleFiles(platform_sdl::SdlDesktopModule::defaultModuleFiles());
}

}  // namespace
