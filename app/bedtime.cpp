/*
 * Puts a sleeping-train night over the running scene and takes it away again. begin() places the
 * template, start() saves the day's sky, shade and music before changing them, and the
 * fallAsleep() sequence waits for the train to stop before the yawn and the Zzz. Meanwhile
 * lateUpdate() keeps the night on the camera, deepens the dusk and hides canvases. WakeUp()
 * restores what was saved and destroys the night object; asleep_ marks the time between the two.
 */
#include "app/bedtime.h"

#include <algorithm>
#include <cmath>

#include "app/music_loader.h"
#include "app/play_clock.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "train/start_anime.h"

namespace {

// Walks up the parent chain, so an object counts as inside itself.
bool isInside(const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::GameObject* p = &o; p != nullptr; p = p->parent()) {
        if (p == &root) return true;
    }
    return false;
}

}  // namespace

Bedtime* Bedtime::begin(engine::Engine& e, engine::Animator* driver) {
    // A second call returns the bedtime already there and ignores its driver argument.
    if (auto* already = e.findComponent<Bedtime>()) return already;
    const engine::content::ContentLibrary* content = e.content();
    const engine::content::Template* tmpl =
        content != nullptr ? content->findTemplate(kTemplate) : nullptr;
    if (tmpl == nullptr) {
        engine::Log::error("no \"Bedtime\" template: the train cannot go to sleep");
        return nullptr;
    }
    const engine::Camera* cam = e.mainCamera();
    // The night starts at the camera's x and y, or at the origin without a camera.
    const engine::Vec3 at = cam != nullptr ? cam->transform().position() : engine::Vec3(0.f);
    engine::GameObject& night = e.instantiate(*tmpl, {at.x, at.y, 0.f});
    auto* bedtime = night.getComponent<Bedtime>();
    if (bedtime == nullptr) {
        engine::Log::error("the \"Bedtime\" template has no Bedtime");
        e.destroy(night);
        return nullptr;
    }
    if (driver != nullptr) {
        bedtime->driver_ = driver->gameObject().getComponentRef<engine::Animator>();
    }
    return bedtime;
}

void Bedtime::reflect(engine::content::Fields<Bedtime>& f) {
    f.field("lullaby", &Bedtime::lullaby);
    f.field("zzz", &Bedtime::zzz);
    f.field("shade", &Bedtime::shade);
    f.field("nightSky", &Bedtime::nightSky);
    f.operation("WakeUp", &Bedtime::WakeUp);
}

void Bedtime::start() {
    engine::Log::debug("Bedtime: play time is up; the train sleeps in the station");
    // Must come before putRideCanvasesAway(), which does nothing while this is false.
    asleep_ = true;
    PlayClock::fallAsleep(engine());
    putRideCanvasesAway();
    if (engine::Camera* cam = engine().mainCamera()) {
        daySky_ = cam->backgroundColor;
    }
    // The day's sky and the authored alpha must be read before dusk() runs, as it overwrites both.
    if (engine::Image* night = shade.get()) shadeAlpha_ = night->color.a;
    since_ = engine().time().time;
    dusk();
    engine::AudioSource* own = lullaby.get();
    if (engine::AudioSource* music = musicSource(); music != nullptr && own != nullptr) {
        // The lullaby borrows the shared music source, so the ride's clip and whether it was
        // playing are kept for WakeUp(). Only without such a source does the lullaby play on its
        // own.
        rideClip_ = music->clip;
        musicWasPlaying_ = music->isPlaying();
        music->clip = own->clip;
        music->loop = true;
        music->play();
    } else if (own != nullptr) {
        own->play();
    }
    if (engine::GameObject* z = zzz.get()) z->setActive(false);
    startSequence(fallAsleep());
}

engine::Sequence Bedtime::fallAsleep() {
    // The run-in first: the driver yawns when the train stands at the station.
    engine::ObjectRef train;
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
    float still = 0.f;
    float waited = 0.f;
    float lastX = train ? train->transform().position().x : 0.f;
    // Waits for kStillSeconds of unbroken stillness, but no longer than kLongestRunIn. At 60
    // frames a second that is about 30 frames in a row, and one frame with a move of 0.002 or more
    // starts the count again. Without a train the wait is skipped.
    while (train && still < kStillSeconds && waited < kLongestRunIn) {
        co_await engine::NextFrame{};
        const float dt = engine().time().deltaTime;
        // The train may have gone during the wait for the frame; the old x then stands in until
        // the loop's condition ends it.
        const float x = train ? train->transform().position().x : lastX;
        still = std::abs(x - lastX) < 0.002f ? still + dt : 0.f;
        waited += dt;
        lastX = x;
    }
    engine::Log::debug("Bedtime: the driver yawns");
    if (engine::Animator* driver = driver_.get()) {
        // The blinking stops (its last shut-eyes trigger plays out in the next frame), so that
        // it never cuts the yawn short.
        if (auto* eyes = driver->gameObject().getComponent<Start_anime>()) eyes->Sleep();
        co_await engine::NextFrame{};
        // Looked up afresh, because the driver may have gone in the frame between.
        if (engine::Animator* yawning = driver_.get()) yawning->play(kYawnClip);
    }
    co_await engine::WaitSeconds{kYawnSeconds};
    if (engine::GameObject* z = zzz.get()) z->setActive(true);
}

void Bedtime::dusk() {
    const float f =
        std::clamp(static_cast<float>((engine().time().time - since_) / kDuskSeconds), 0.f, 1.f);
    if (engine::Camera* cam = engine().mainCamera()) {
        auto mix = [f](float day, float night) { return day + (night - day) * f; };
        cam->backgroundColor =
            f >= 1.f ? nightSky
                     : engine::Color{mix(daySky_.r, nightSky.r), mix(daySky_.g, nightSky.g),
                                     mix(daySky_.b, nightSky.b), 1.f};
    }
    if (engine::Image* night = shade.get()) night->color.a = shadeAlpha_ * f;
}

void Bedtime::lateUpdate() {
    if (!asleep_) return;
    followCamera();
    dusk();
    // The end menu may open after bedtime began: it waits too.
    putRideCanvasesAway();
}

void Bedtime::WakeUp() {
    if (!asleep_) return;
    // Cleared first, so that a second call or a remaining lateUpdate() cannot hide the canvases
    // again.
    asleep_ = false;
    PlayClock::restart(engine());
    engine::Log::debug("Bedtime: a grown-up woke the train");
    for (const engine::ObjectRef& ref : hidden_) {
        if (engine::GameObject* o = ref.get()) o->setActive(true);
    }
    hidden_.clear();
    if (engine::Camera* cam = engine().mainCamera()) cam->backgroundColor = daySky_;
    // The same condition as for the swap in start(), so a clip is put back only where one was
    // taken.
    if (engine::AudioSource* music = musicSource(); music != nullptr && lullaby.get() != nullptr) {
        music->clip = rideClip_;
        if (musicWasPlaying_ && rideClip_ != nullptr) {
            music->play();
        } else {
            // The source is still playing the lullaby here, so a ride that had no music needs it
            // stopped.
            music->stop();
        }
    }
    if (engine::AudioSource* own = lullaby.get()) own->stop();
    if (engine::Animator* driver = driver_.get()) {
        if (auto* eyes = driver->gameObject().getComponent<Start_anime>()) {
            eyes->StartEyesBlinking();
        }
    }
    engine().destroy(gameObject());
}

void Bedtime::putRideCanvasesAway() {
    if (!asleep_) return;
    // Whole canvases below the night's own, so that what the ride does with its buttons in the
    // meantime (the end menu opening) is as it left it when they come back.
    const engine::Canvas* night = gameObject().getComponentInChildren<engine::Canvas>();
    const int order = night != nullptr ? night->sortingOrder : 0;
    for (engine::Canvas* canvas : engine::rootCanvases(engine())) {
        engine::GameObject& o = canvas->gameObject();
        // Only canvases strictly below the night's order are hidden: with the night at 50, one at
        // 10 goes and one at 50 or 100 stays. A night without a canvas counts as order 0.
        if (canvas->sortingOrder >= order || isInside(o, gameObject())) continue;
        o.setActive(false);
        hidden_.push_back(o.ref());
    }
}

void Bedtime::followCamera() {
    if (const engine::Camera* cam = engine().mainCamera()) {
        const engine::Vec3 c = cam->transform().position();
        transform().setPosition({c.x, c.y, 0.f});
    }
    engine::GameObject* z = zzz.get();
    engine::Animator* driver = driver_.get();
    // The anchor is moved only if it is a separate object; were the night itself the parent, this
    // would drag the whole night to the driver.
    if (z != nullptr && driver != nullptr && z->parent() != nullptr &&
        z->parent() != &gameObject()) {
        // The Zzz's anchor sits just above the driver's head; the Zzz's own clip rises from it.
        const engine::Vec3 head = driver->transform().position();
        const engine::Vec3 root = transform().position();
        // A driver at x 4, y 1 puts the anchor at 4.35, 1.75, slightly off the night's own depth.
        z->parent()->transform().setPosition({head.x + 0.35f, head.y + 0.75f, root.z - 0.1f});
    }
}

// Found by tag on each call and not stored; null when there is no tagged object or it has no audio
// source.
engine::AudioSource* Bedtime::musicSource() const {
    engine::GameObject* music = engine().findWithTag(MusicLoader::kMusicTag);
    return music != nullptr ? music->getComponent<engine::AudioSource>() : nullptr;
}
