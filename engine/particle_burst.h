#pragma once
// A short burst of bright particles that flies out from its object, falls, fades and then
// removes the object. The particles take the colour of the object's SpriteRenderer as the burst
// starts (white without one), mixed with a little white so that the burst sparkles; that sprite
// itself swells and fades as the burst's flash. Every particle is drawn from the engine's random
// when the burst starts, so a seeded run bursts the same way. The scene renderer draws the
// particles.
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/recycled_storage.h"

namespace engine {

struct Sprite;
namespace content {
template <class T>
class Fields;
class StartTakes;
}  // namespace content

class ParticleBurst : public Component {
  public:
    // Editor-set.
    int count = 14;
    float lifetime = 0.6f;  // seconds until the object goes
    float speedMin = 2.5f;  // units per second
    float speedMax = 5.f;
    float size = 0.35f;              // a particle's starting width in world units
    float gravity = -6.f;            // units per second squared along y
    float flashScale = 2.f;          // the object's own picture swells to this times its scale
    const Sprite* sprite = nullptr;  // the particles' picture; none: round dots
    int sortingOrder = 21;

    struct Particle {
        Vec2 velocity{0.f};
        float size = 1.f;       // times `size`
        float spin = 0.f;       // degrees per second
        float whiteness = 0.f;  // 0: the burst's colour, 1: white
    };
    struct Drawn {
        Vec2 position{0.f};  // world
        float size = 0.f;    // world units
        float angle = 0.f;   // degrees
        Color color;
    };

    static void reflect(content::Fields<ParticleBurst>& f);

    // Its particle list, `count` long: kept ready for the bursts placed while riding.
    void takesAtStart(content::StartTakes& takes) const;
    void start() override;
    void update() override;

    // Seconds since the burst started (0 before).
    float age() const;
    // The burst's colour: its object's sprite colour as the burst starts.
    Color tint() const;
    using Particles = std::vector<Particle, RecycledAllocator<Particle>>;
    const Particles& particles() const { return particles_; }
    // Where each particle is now, for drawing.
    std::vector<Drawn> drawn() const;
    // The same for the particles from `first` on, as many as fit in `out` (a drawer's buffer of
    // fixed size, so that a burst larger than any before takes no heap); returns how many.
    std::size_t drawn(std::size_t first, std::span<Drawn> out) const;

  private:
    Particles particles_;
    Vec3 flashScaleBase_{1.f};
    Color tint_;
    double startedAt_ = -1.0;
};

}  // namespace engine
