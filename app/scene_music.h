#pragma once
// A scene plays its own music from its first frame: through the run's music object (tagged
// "LevelMusic") when there is one, else, when `alone` is set (a ride started straight away), on
// this object's own AudioSource. Music that already plays this clip goes on without a restart,
// so a screen that another one has already switched to its clip does not start it over. A
// screen that lists `replaces` takes over only from those clips (the selection screen keeps the
// home screen's music, as the run's flow has it, but not a ride's).
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
struct AudioClip;
namespace content {
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class SceneMusic : public engine::Component {
  public:
    // Editor-set.
    const engine::AudioClip* clip = nullptr;
    bool alone = true;  // without a music object, play on this object's own AudioSource
    std::vector<const engine::AudioClip*> replaces;  // empty: whatever plays

    static void reflect(engine::content::Fields<SceneMusic>& f);
    std::string validateContent() const override;

    void start() override;
};
