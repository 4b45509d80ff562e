#pragma once
// The first scene: plays the studio's logo video on the main camera and loads "Home" when it
// ends. A video that is missing or cannot be read ends at once (one log line), so "Home"
// follows straight away.
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class SplashScreen : public engine::Component {
  public:
    static constexpr const char* kVideoName = "/VIVIV 2 IDER IZOD_animation_v8_green logo.mp4";

    static void reflect(engine::content::Fields<SplashScreen>& f);

    void start() override;
};
