/*
 * Watches each frame for the train's arrival and then ends the ride in one of two ways. If the
 * play time is up, it hands over to Bedtime; otherwise it starts a sequence with a jingle, rising
 * waves of tinted balloons and a waving driver. Two flags make each ending start at most once, and
 * bedtime can still follow a celebration.
 */
#include "app/ride_celebration.h"

#include <array>

#include "app/bedtime.h"
#include "app/play_clock.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "train/plat_form.h"

namespace {

// Bright, cheerful tints of the white balloon picture.
constexpr std::array<engine::Color, 6> kColours = {{{1.f, 0.32f, 0.32f, 1.f},
                                                    {1.f, 0.84f, 0.25f, 1.f},
                                                    {0.41f, 0.94f, 0.68f, 1.f},
                                                    {0.25f, 0.77f, 1.f, 1.f},
                                                    {0.88f, 0.25f, 0.98f, 1.f},
                                                    {1.f, 0.57f, 0.f, 1.f}}};

}  // namespace

void RideCelebration::reflect(engine::content::Fields<RideCelebration>& f) {
    f.field("balloon", &RideCelebration::balloon);
    f.field("count", &RideCelebration::count);
    f.field("lifetime", &RideCelebration::lifetime);
    f.field("driver", &RideCelebration::driver);
    f.field("jingle", &RideCelebration::jingle);
}

std::string RideCelebration::validateContent() const {
    if (balloon == nullptr) return "field \"balloon\": needs a template";
    return {};
}

void RideCelebration::update() {
    // After bedtime has begun nothing more is started here, so a late celebration cannot follow
    // it.
    if (!PlatForm::trainArrived || bedtime_) return;
    // Play time that is up at the station (or runs out there) ends the ride with bedtime.
    if (PlayClock::limitReached(engine())) {
        bedtime_ = true;
        Bedtime::begin(engine(), driver.get());
        return;
    }
    // Tested after the play limit, so that a limit running out during or after the celebration
    // still brings bedtime.
    if (celebrated_) return;
    // Set before the sequence starts, because update runs again while the sequence is still
    // waiting.
    celebrated_ = true;
    startSequence(celebrate());
}

engine::Sequence RideCelebration::celebrate() {
    engine::Log::debug("RideCelebration: the ride has ended");
    // Jingle and driver are optional; the balloons come without them too.
    if (auto* source = jingle.get()) source->play();
    const engine::Camera* cam = engine().mainCamera();
    // A count of 0 or less, or a view without a main camera, gives no balloons.
    for (std::int32_t k = 0; k < count && balloon != nullptr && cam != nullptr; ++k) {
        // Spread across the view, starting below its lower edge, a few at a time.
        const engine::Vec3 c = cam->transform().position();
        const float halfHeight = cam->orthographicSize;
        const float halfWidth = cam->halfWidth();
        engine::Random& random = engine().random();
        // Stays within nine tenths of the half width: with a half width of 8, at most 7.2 units
        // from the centre.
        const float x = c.x + random.range(-0.9f, 0.9f) * halfWidth;
        const float y = c.y - halfHeight - random.range(0.5f, 2.f);
        engine::GameObject& b = engine().instantiate(*balloon, {x, y, -0.5f});
        if (auto* sprite = b.getComponent<engine::SpriteRenderer>()) {
            // The colours go round in turn, so the seventh balloon (k = 6) has the first one's
            // colour again.
            sprite->color = kColours[static_cast<std::size_t>(k) % kColours.size()];
        }
        // Schedules the removal when the balloon is made, so the sequence need not keep track of
        // it.
        engine().destroy(b, lifetime);
        // The driver waves with balloons 0, 5, 10 and so on, about every 1.25 seconds.
        if (auto* wave = driver.get(); wave != nullptr && k % 5 == 0) wave->setTrigger("onTouch");
        co_await engine::WaitSeconds{0.25f};
    }
}
