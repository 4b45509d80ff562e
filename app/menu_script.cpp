/*
 * Handles the menu buttons: it reports the press, loads the scene and sends the tap statistics of
 * the scene being left. LoadScene() is the centre; it may first be held back by the ride gate, and
 * it chooses its events by the scene that is still active. OnBackButtonClick() only sets the flag
 * that AnimatedMoreAppsHandler reads when it starts.
 */
#include "app/menu_script.h"

#include <string_view>

#include "app/animated_more_apps_handler.h"
#include "app/flow_events.h"
#include "app/music_loader.h"
#include "app/play_statistics.h"
#include "app/ride_gate.h"
#include "elements/pipe.h"
#include "engine/audio_source.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "train/train_body.h"

namespace {

constexpr std::string_view kSelectionScreen = "SelectionScreen";

// A resource path names a clip by its last part: "Audio/drop" is the clip "drop".
const engine::AudioClip* loadClipResource(engine::Engine& e, std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const engine::content::ContentLibrary* content = e.content();
    return content != nullptr ? content->findClip(name) : nullptr;
}

}  // namespace

void MenuScript::reflect(engine::content::Fields<MenuScript>& f) {
    f.operation("ButtonName", &MenuScript::ButtonName);
    f.operation("LoadScene", &MenuScript::LoadScene, engine::content::sceneNameArgument());
    f.operation("OnBackButtonClick", &MenuScript::OnBackButtonClick);
    f.operation("TapObjectCountAnalytics", &MenuScript::TapObjectCountAnalytics);
}

void MenuScript::ButtonName(const std::string& name) {
    // Read before any load, so the event names the scene in which the button was pressed.
    const std::string current = engine().scenes().activeSceneName();
    if (name == "Home") {
        flow_events::send(engine(), name, {"Action", current});
        engine().scenes().loadScene("Home");
        return;
    }
    // On the selection screen only "Home" is reported here; LoadScene() sends "Game Opened" for
    // choices made there.
    if (current == kSelectionScreen) return;
    flow_events::send(engine(), name, {"Action", current});
}

void MenuScript::LoadScene(const std::string& scenename) {
    engine::ComponentRef<MenuScript> self = gameObject().getComponentRef<MenuScript>();
    // When the gate holds the ride, nothing is loaded or reported yet. The callback runs this
    // whole method again, gate check included, and does nothing if the menu has gone by then.
    if (ride_gate::holdForGrownUp(engine(), scenename, [self, scenename] {
            if (MenuScript* menu = self.get()) menu->LoadScene(scenename);
        })) {
        return;
    }
    engine().scenes().loadScene(scenename);
    // Until the frame ends the current scene is still the one being left.
    const std::string current = engine().scenes().activeSceneName();
    if (current == kSelectionScreen) {
        // A selection screen that reloads itself must not show a promotion, so the flag is dropped
        // before the new one starts.
        if (scenename == kSelectionScreen) AnimatedMoreAppsHandler::animMoreAppCheck = false;
        flow_events::send(engine(), "Game Opened", {"Action", scenename});
        return;
    }
    // Reached only when leaving a scene other than the selection screen, where the tap counters
    // have something to tell.
    TapObjectCountAnalytics();
    if (scenename == kSelectionScreen) playSelectionMusic();
    flow_events::send(engine(), "Engine Tap", {current, TrainBody::trainTapStatus ? "Yes" : "No"});
    flow_events::send(engine(), "Pipe Tap", {current, Pipe::pipeTapStatus ? "Yes" : "No"});
}

void MenuScript::OnBackButtonClick() {
    // The flag is static and so survives the scene change that follows.
    AnimatedMoreAppsHandler::animMoreAppCheck = true;
}

void MenuScript::TapObjectCountAnalytics() {
    engine::Log::debug("TrainBody.tapObjectCount=" + std::to_string(TrainBody::tapObjectCount));
    flow_events::send(engine(), "No of Objects Clicked",
                      {"Action", play_statistics::tapCountBucket(TrainBody::tapObjectCount)});
}

// Switches the tagged music object to the selection clip. A missing clip is logged even when there
// is no music object, and whatever is playing then goes on.
void MenuScript::playSelectionMusic() {
    const engine::AudioClip* clip = loadClipResource(engine(), kSelectionMusic);
    if (clip == nullptr) {
        engine::Log::error(std::string("MenuScript: no clip for \"") + kSelectionMusic + "\"");
    }
    engine::GameObject* music = engine().findWithTag(MusicLoader::kMusicTag);
    if (music == nullptr) return;
    auto* source = music->getComponent<engine::AudioSource>();
    if (source == nullptr || clip == nullptr) return;
    source->clip = clip;
    source->play();
}
