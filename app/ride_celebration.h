#pragma once
// The small party at the end of a ride: once the train has arrived at the end platform, the
// driver waves (a few times), a jingle plays and coloured balloons rise across the view while
// the scene keeps moving. Nothing darkens; the end menu comes up over it. When the play-time
// limit is up at the station instead (PlayClock), the train goes to sleep there (Bedtime).
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {
class Animator;
class AudioSource;
namespace content {
class Template;
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class RideCelebration : public engine::Component {
  public:
    // Editor-set.
    const engine::content::Template* balloon = nullptr;  // rises by its own animation
    std::int32_t count = 14;
    float lifetime = 9.f;                              // seconds before each balloon is removed
    engine::ComponentRef<engine::Animator> driver;     // may be empty
    engine::ComponentRef<engine::AudioSource> jingle;  // may be empty

    static void reflect(engine::content::Fields<RideCelebration>& f);
    std::string validateContent() const override;

    void update() override;

    bool celebrated() const { return celebrated_; }
    bool bedtime() const { return bedtime_; }

  private:
    engine::Sequence celebrate();
    bool celebrated_ = false;
    bool bedtime_ = false;
};
