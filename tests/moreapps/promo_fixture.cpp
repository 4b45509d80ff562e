/*
 * Gives each test a loopback server, a temporary content and data folder, and an engine that can
 * be relaunched on them. SetUp writes the content and points the plug-in's configuration at the
 * server; a test then serves a feed and calls launch before it uses a helper that steps or
 * searches the engine. The data folder, recorded events and recorded native calls last through the
 * whole test, so a second launch finds the first one's cache. Network replies arrive in real time,
 * which is why the stepping helpers sleep between frames.
 */
#include "promo_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "framework/register_framework.h"
#include "framework/ui/parental_gate.h"
#include "platform/sdl_loader/sdl_desktop_module.h"
#include "tests/support/quick_curl_limits.h"
#include "tools/png_writer/png_writer.h"
#include "tools/video_writer/video_writer.h"

namespace tk_test {
namespace fs = std::filesystem;

namespace {

// Reads a file from the source tree's content folder; one that cannot be opened gives an empty
// string.
std::string shipped(const std::string& relative) {
    std::ifstream in(fs::path(TK_SOURCE_DIR) / "content" / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string promoPng(int size, std::uint32_t rgb) {
    const auto bytes = pngwriter::badgePng(size, size, rgb);
    return {bytes.begin(), bytes.end()};
}

// Encodes the clip on the first call and keeps the bytes for the rest of the process. A failure
// gives an empty string, which is kept as well, so callers should check for it.
std::string promoVideo() {
    static const std::string bytes = [] {
        TempDir dir("tk-promo-video");
        const fs::path file = dir / "tile.mp4";
        std::string error;
        auto writer = videowriter::VideoWriter::open(file, {64, 36, 10, 4}, error);
        if (writer == nullptr) return std::string();
        std::vector<std::uint8_t> rgba(64 * 36 * 4, 255);
        for (int f = 0; f < 10; ++f) {
            // Changes just the first byte of each pixel, leaving alpha at 255. The value runs from
            // 0 to 9 * 25 = 225, so it fits a byte and every frame differs.
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                rgba[i] = static_cast<std::uint8_t>(f * 25);
            writer->writeFrame(rgba.data(), 64 * 4);
        }
        // The file has to be finished before it is read back, and read into memory because its
        // folder is local to this lambda.
        if (!writer->finish()) return std::string();
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return bytes;
}

// A folder that does not exist gives an empty map, since the iterator reports that through the
// error code. Keys are relative paths, so snapshots taken before and after a launch compare
// directly.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(dir, ec)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out[fs::relative(item.path(), dir).string()] = s.str();
    }
    return out;
}

// std::hash is only sure to repeat within one run of the program, so compare digests made in the
// same process and do not store them as expected values.
std::map<std::string, std::string> digest(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> out;
    for (const auto& [path, bytes] : files) {
        out[path] = std::to_string(bytes.size()) + " bytes #" +
                    std::to_string(std::hash<std::string>{}(bytes));
    }
    return out;
}

// Entries are not filtered by type, so a folder whose name starts with a dot is listed too.
std::vector<std::string> temporaryFiles(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(dir, ec)) {
        if (item.path().filename().string().front() == '.') out.push_back(item.path().string());
    }
    return out;
}

void PromoTest::SetUp() {
    ASSERT_TRUE(server_.running());
    // Component types must be registered before launch loads a scene or template that names them.
    NorrikPlugin::registerFrameworkComponents(engine::content::ComponentRegistry::global());
    NorrikPlugin::NorrikPluginConfig::Values config = NorrikPlugin::NorrikPluginConfig::defaults();
    config.contentHost = server_.url("");
    config.videoHost = server_.url("");
    config.storeHosts = {"store.test", "apps.store.test"};
    config.bucketLabel = "promo-bucket";
    NorrikPlugin::NorrikPluginConfig::overrideForTests(config);
    // The observer captures this fixture, so TearDown has to clear it before the fixture goes
    // away.
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [this](const std::string& name, const std::map<std::string, std::string>& params) {
            events_.push_back({name, params});
        });
    dir_.write("content/build.json", R"({"scenes": ["Promo", "Other"]})");
    const std::string scene = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10}]}]})";
    dir_.write("content/scenes/Promo.json", scene);
    dir_.write("content/scenes/Other.json", scene);
    dir_.write("content/assets.json", shipped("assets.json"));
    // The shipped templates are copied in, so the tests exercise the real gate and video layouts
    // rather than simplified ones.
    for (const char* t : {"ParentalGate", "MoreAppsVideo"}) {
        dir_.write(std::string("content/templates/") + t + ".json",
                   shipped(std::string("templates/") + t + ".json"));
    }
}

// The engine holds a raw pointer to the web back-end and so goes first. The observer is cleared
// last, which lets events reported during engine shutdown still reach a living events_.
void PromoTest::TearDown() {
    engine_.reset();
    web_.reset();
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
}

// Corners repeat after four, and the first image alone gets priority 3. For example, feed(2, 4)
// gives a bottomright image with priority 3, a topright one with priority 1, and icons app0 to
// app3. Image clicks lead to the loopback server, icon clicks to one of the configured store
// hosts.
std::string PromoTest::feed(int corner, int bottom) const {
    const char* corners[] = {"bottomright", "topright", "bottomleft", "topleft"};
    std::ostringstream x;
    x << "<LOAD>\n";
    for (int i = 0; i < corner; ++i) {
        x << "  <Img priority=\"" << (i == 0 ? 3 : 1) << "\" scale=\"0.25\" Align=\""
          << corners[i % 4] << "\" Imagelink=\""
          << server_.url("/img/corner" + std::to_string(i) + ".png") << "\" ImageClicklink=\""
          << server_.url("/page/" + std::to_string(i) + ".html") << "\"/>\n";
    }
    x << "  <Icon>\n";
    for (int i = 0; i < bottom; ++i) {
        x << "    <Bottom Imagelink=\"" << server_.url("/img/icon" + std::to_string(i) + ".png")
          << "\" ImageClicklink=\"https://apps.store.test/details?id=app" << i << "\"/>\n";
    }
    x << "  </Icon>\n</LOAD>\n";
    return x.str();
}

void PromoTest::serveStandard(const std::string& version) {
    server_.serve(kVersionPath, version, "text/plain");
    server_.serve(kFeedPath, feed(2, 4), "application/xml");
    const std::uint32_t colours[] = {0xE4572E, 0x29335C, 0xF3A712, 0x669BBC, 0x8AB17D};
    // Five pictures of each kind are served although the standard feed names two corners and four
    // icons, so a test may serve a larger feed without adding pictures.
    for (int i = 0; i < 5; ++i) {
        const std::string corner = "corner" + std::to_string(i) + ".png";
        const std::string icon = "icon" + std::to_string(i) + ".png";
        pictures_[corner] = promoPng(64, colours[i]);
        // Icons take the colours in reverse order. At i = 2 both pictures share a colour, but the
        // sizes 64 and 48 still tell them apart.
        pictures_[icon] = promoPng(48, colours[4 - i]);
        server_.serve("/img/" + corner, pictures_[corner], "image/png");
        server_.serve("/img/" + icon, pictures_[icon], "image/png");
    }
}

void PromoTest::launch(bool online, bool webView) {
    // The old engine must be gone before the web back-end and device facts it points to are
    // replaced.
    engine_.reset();
    web_.reset();
    platform_curl::CurlLimits limits = quickCurlLimits();
    // The offline state is set twice: here the back-end is denied the network, and below the
    // device reports none.
    limits.networkAllowed = online;
    web_ = std::make_unique<platform_curl::CurlWebRequests>(
        limits,
        [](const std::vector<std::uint8_t>& bytes, engine::WebImage& out, std::string& error) {
            return platform_sdl::decodePicture(bytes, 4096, 4096, out, error);
        });
    engine::DeviceFactValues facts;
    facts.reachability = online ? engine::NetworkReachability::ViaLocalArea
                                : engine::NetworkReachability::NotReachable;
    facts.persistentDataPath = data();
    device_ = std::make_unique<engine::FixedDeviceFacts>(facts);
    // The engine is handed plain pointers to fixture members, which must outlive it. Without
    // webView the bridge is null, as on a platform with no native side.
    engine_ =
        std::make_unique<engine::Engine>(engine::EngineConfig{.screenWidth = 1080,
                                                              .screenHeight = 720,
                                                              .contentDir = dir_ / "content",
                                                              .dataDir = data()},
                                         engine::Platform{.video = &video_,
                                                          .web = web_.get(),
                                                          .urls = &urls_,
                                                          .device = device_.get(),
                                                          .bridge = webView ? &bridge_ : nullptr});
    ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    // The scene is loaded before the plug-in manager is requested, so its canvas already exists
    // when the manager starts.
    ASSERT_TRUE(engine_->scenes().loadSceneNow("Promo"));
    plugin_ = NorrikPlugin::PluginManager::Instance(*engine_);
    ASSERT_NE(plugin_, nullptr);
    ASSERT_NE(plugin_->moreAppsThumb(), nullptr);
}

// The condition is tested before the first step and ahead of the deadline, so one that already
// holds costs no frame, and one met by the last frame still counts. The bound is wall-clock time,
// not game time.
bool PromoTest::runUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PromoTest::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::string> PromoTest::nativeCalls() const {
    std::vector<std::string> out;
    for (const auto& c : bridge_.calls) out.push_back(c.method);
    return out;
}

// Counts over all launches of the test; a gate event whose Feedback is absent or not "Pass" adds
// nothing.
int PromoTest::gatesPassed() const {
    int n = 0;
    for (const Reported& e : events_) {
        if (e.name != "Parental_Gate") continue;
        const auto it = e.params.find("Feedback");
        n += it != e.params.end() && it->second == "Pass" ? 1 : 0;
    }
    return n;
}

engine::Canvas* PromoTest::canvas() {
    engine::GameObject* o = engine_->find("Canvas");
    return o != nullptr ? o->getComponent<engine::Canvas>() : nullptr;
}

engine::GameObject* PromoTest::named(const std::string& name) const {
    for (engine::GameObject* o : engine_->objects()) {
        // Objects awaiting destruction can still be in the list, so they are skipped in favour of
        // a live one with the same name.
        if (o->name() == name && !o->pendingDestroy()) return o;
    }
    return nullptr;
}

// True means that the gate appeared and then closed, not that the answer was accepted; gatesPassed
// tells that. Each of the two waits has its own time limit.
bool PromoTest::answerGate(bool right) {
    if (!runUntil([&] {
            return engine_->findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>() !=
                   nullptr;
        })) {
        return false;
    }
    auto* gate = engine_->findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>();
    // The wrong answer is "99", or "98" when "99" happens to be right. The text is copied first,
    // so the loop does not depend on the gate while its buttons are pressed.
    const std::string answer = right ? gate->answer : (gate->answer == "99" ? "98" : "99");
    for (const char digit : answer) gate->ButtonPressed(std::string(1, digit));
    return runUntil([&] {
        return engine_->findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>() == nullptr;
    });
}

}  // namespace tk_test
