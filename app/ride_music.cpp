/*
 * Puts the ride's clip on one looping AudioSource when the component starts. The source of the
 * tagged music object comes first; this object's own is used when that object is absent or carries
 * no source.
 */
#include "app/ride_music.h"

#include "app/music_loader.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"

void RideMusic::reflect(engine::content::Fields<RideMusic>& f) {
    f.field("clip", &RideMusic::clip);
}

std::string RideMusic::validateContent() const {
    if (clip == nullptr) return "field \"clip\": needs a clip";
    return {};
}

void RideMusic::start() {
    engine::AudioSource* source = nullptr;
    if (engine::GameObject* music = engine().findWithTag(MusicLoader::kMusicTag)) {
        source = music->getComponent<engine::AudioSource>();
    }
    if (source == nullptr) source = gameObject().getComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine::Log::error("RideMusic: \"" + gameObject().name() +
                           "\" has no AudioSource and there is no music object; the ride is quiet");
        return;
    }
    // Both tests count: a source that holds the clip but has stopped is started again.
    if (source->clip == clip && source->isPlaying()) return;
    source->clip = clip;
    source->loop = true;
    source->play();
}
