/*
 * Picks random values for every particle once, in start(), and from then on computes the burst
 * from its age alone. drawn() therefore changes no state and can be called at any frame rate or
 * several times a frame. update() animates the object's own scale and sprite and destroys the
 * object when its lifetime is over. A negative startedAt_ means not started: age() is then 0,
 * drawn() gives nothing and tint() reads the sprite directly.
 */
#include "engine/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/content/start_takes.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Blends red, green and blue but keeps the alpha of a.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

void ParticleBurst::reflect(content::Fields<ParticleBurst>& f) {
    f.field("count", &ParticleBurst::count);
    f.field("lifetime", &ParticleBurst::lifetime);
    f.field("speedMin", &ParticleBurst::speedMin);
    f.field("speedMax", &ParticleBurst::speedMax);
    f.field("size", &ParticleBurst::size);
    f.field("gravity", &ParticleBurst::gravity);
    f.field("flashScale", &ParticleBurst::flashScale);
    f.field("sprite", &ParticleBurst::sprite);
    f.field("sortingOrder", &ParticleBurst::sortingOrder);
}

void ParticleBurst::takesAtStart(content::StartTakes& takes) const {
    takes.list<Particle>(static_cast<std::size_t>(std::max(count, 0)));
}

void ParticleBurst::start() {
    startedAt_ = engine().time().time;
    // Colour and scale are captured here because update() overwrites both on the object; working
    // from the current values would compound the effect frame by frame.
    if (const auto* r = gameObject().getComponent<SpriteRenderer>()) tint_ = r->color;
    flashScaleBase_ = transform().localScale();
    Random& random = engine().random();
    const int n = std::max(count, 0);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(n));
    // Evenly around the circle with a little jitter, so that no side of the burst is bare.
    for (int k = 0; k < n; ++k) {
        // With 14 particles the step is about 25.7 degrees and the jitter at most 9 either way, so
        // neighbours cannot swap places. When n is 0 the loop is not entered and nothing is
        // divided by it.
        const float angle =
            (static_cast<float>(k) + random.range(-0.35f, 0.35f)) * kTwoPi / static_cast<float>(n);
        const float speed =
            random.range(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
        // The order of the random draws matters: changing it, or adding one, alters what a seeded
        // run shows.
        Particle p;
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.size = random.range(0.6f, 1.2f);
        p.spin = random.range(-360.f, 360.f);
        // Every fourth particle is a bright one: 0, 4, 8 and 12 of 14.
        p.whiteness = k % 4 == 0 ? random.range(0.4f, 0.7f) : random.range(0.f, 0.2f);
        particles_.push_back(p);
    }
}

float ParticleBurst::age() const {
    return startedAt_ < 0.0 ? 0.f : static_cast<float>(engine().time().time - startedAt_);
}

Color ParticleBurst::tint() const {
    if (startedAt_ >= 0.0) return tint_;
    const auto* r = gameObject().getComponent<SpriteRenderer>();
    return r != nullptr ? r->color : Color{};
}

void ParticleBurst::update() {
    // The floor keeps a zero or negative lifetime from dividing by zero below.
    const float life = std::max(lifetime, 1e-3f);
    const float f = std::clamp(age() / life, 0.f, 1.f);
    // The flash: quick swell, then it fades while the particles fly on.
    const float g = std::min(1.f, 2.5f * f);
    // Eases out from half scale to flashScale, reached at f = 0.4, just as the alpha below hits 0.
    // At f = 0.2 with flashScale 2, g is 0.5, swell 0.75 and the factor 1.625.
    const float swell = 1.f - (1.f - g) * (1.f - g);
    transform().setLocalScale(flashScaleBase_ * (0.5f + (flashScale - 0.5f) * swell));
    if (auto* r = gameObject().getComponent<SpriteRenderer>()) {
        // A flash is light: it whitens as it fades instead of muddying into the sky.
        r->color = mix(tint_, Color{}, 0.3f + 0.5f * f);
        r->color.a = std::clamp(1.f - 2.5f * f, 0.f, 1.f);
    }
    if (age() >= life) engine().destroy(gameObject());
}

std::vector<ParticleBurst::Drawn> ParticleBurst::drawn() const {
    std::vector<Drawn> out(startedAt_ < 0.0 ? 0 : particles_.size());
    out.resize(drawn(0, out));
    return out;
}

std::size_t ParticleBurst::drawn(std::size_t first, std::span<Drawn> out) const {
    if (startedAt_ < 0.0 || first >= particles_.size()) return 0;
    const float t = age();
    const float f = std::clamp(t / std::max(lifetime, 1e-3f), 0.f, 1.f);
    const Vec2 origin(transform().position());
    Color base = tint();
    base.a = 1.f;
    const float alpha = std::clamp(1.f - f * f, 0.f, 1.f);
    // Lets a caller draw in batches: 14 particles through a buffer of 8 give 8 from first = 0, 6
    // from 8, then 0 from 14.
    const std::size_t n = std::min(out.size(), particles_.size() - first);
    for (std::size_t k = 0; k < n; ++k) {
        const Particle& p = particles_[first + k];
        Drawn& d = out[k];
        d.position = origin + p.velocity * t + Vec2(0.f, 0.5f * gravity * t * t);
        d.size = size * p.size * (1.f - 0.6f * f);
        d.angle = p.spin * t;
        d.color = mix(base, Color{}, p.whiteness);
        d.color.a = alpha;
    }
    return n;
}

}  // namespace engine
