/*
 * Picks one AudioSource at scene start and switches it to this scene's clip, unless what is
 * playing has to stay. The tagged music object's source comes first, and this object's own only
 * when alone is set.
 */
#include "app/scene_music.h"

#include <algorithm>

#include "app/music_loader.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"

void SceneMusic::reflect(engine::content::Fields<SceneMusic>& f) {
    f.field("clip", &SceneMusic::clip);
    f.field("alone", &SceneMusic::alone);
    f.field("replaces", &SceneMusic::replaces);
}

std::string SceneMusic::validateContent() const {
    if (clip == nullptr) return "field \"clip\": needs a clip";
    return {};
}

void SceneMusic::start() {
    engine::AudioSource* source = nullptr;
    if (engine::GameObject* music = engine().findWithTag(MusicLoader::kMusicTag)) {
        source = music->getComponent<engine::AudioSource>();
    }
    if (source == nullptr) {
        if (!alone) return;  // the scene's music loader makes the music object
        source = gameObject().getComponent<engine::AudioSource>();
    }
    if (source == nullptr) {
        engine::Log::error(
            "SceneMusic: \"" + gameObject().name() +
            "\" has no AudioSource and there is no music object; the scene is quiet");
        return;
    }
    if (source->clip == clip && source->isPlaying()) return;
    // Only sounding music can hold its place; a silent source is taken over whatever its clip.
    // With replaces = {A}, a playing A gives way, a playing B stays, and a stopped B is replaced.
    if (!replaces.empty() && source->isPlaying() &&
        std::find(replaces.begin(), replaces.end(), source->clip) == replaces.end()) {
        return;
    }
    source->clip = clip;
    source->loop = true;
    source->play();
}
