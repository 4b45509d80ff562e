/*
 * Starts a sequence that, at the end of the frame, creates the music object unless one with the
 * music tag exists, and keeps it across scene loads.
 */
#include "app/music_loader.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"

void MusicLoader::reflect(engine::content::Fields<MusicLoader>& f) {
    f.field("musicTemplate", &MusicLoader::musicTemplate);
}

std::string MusicLoader::validateContent() const {
    if (musicTemplate == nullptr) return "field \"musicTemplate\": needs a template";
    // The check before creation looks for this tag, so an untagged template would let a later
    // screen add a second copy.
    if (musicTemplate->root().tag != kMusicTag) {
        return "field \"musicTemplate\": template \"" + musicTemplate->name() +
               "\" must be tagged \"" + kMusicTag + "\"";
    }
    return {};
}

void MusicLoader::start() {
    startSequence(createMusicOnce());
}

engine::Sequence MusicLoader::createMusicOnce() {
    // The screen keeps its size; a window run chooses full screen or not at launch.
    engine().setScreenSize(engine().screenWidth(), engine().screenHeight());
    co_await engine::EndOfFrame{};
    // Tested after the wait, so that an object made earlier in the same frame is found too.
    if (musicTemplate == nullptr || engine().findWithTag(kMusicTag) != nullptr) co_return;
    engine::GameObject& music = engine().instantiate(*musicTemplate, {0.f, 0.f, 0.f});
    engine().dontDestroyOnLoad(music);
}
