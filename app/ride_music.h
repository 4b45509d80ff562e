#pragma once
// A ride plays its own music from its first frame: through the run's music object (tagged
// "LevelMusic") when there is one, else, for a ride started straight away, on this object's
// own AudioSource. Music that already plays this clip goes on without a restart.
#include <string>

#include "engine/component.h"

namespace engine {
struct AudioClip;
namespace content {
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class RideMusic : public engine::Component {
  public:
    // Editor-set.
    const engine::AudioClip* clip = nullptr;

    static void reflect(engine::content::Fields<RideMusic>& f);
    std::string validateContent() const override;

    void start() override;
};
