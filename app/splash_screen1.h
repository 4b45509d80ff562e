#pragma once
// The timed splash: "Home" follows after 10 seconds of game time.
#include "engine/component.h"
#include "engine/sequence.h"

namespace engine::content {
template <class T>
class Fields;
}

class SplashScreen1 : public engine::Component {
  public:
    static constexpr float kWaitSeconds = 10.f;

    static void reflect(engine::content::Fields<SplashScreen1>& f);

    void start() override;

  private:
    engine::Sequence waitThenHome();
};
