#pragma once
// Game time as the game logic sees it. Sampled once per frame by the engine.

namespace engine {

struct Time {
    double time = 0.0;             // game time since start, seconds
    float deltaTime = 1.f / 60.f;  // this frame's duration
    float fixedDeltaTime = 0.02f;  // physics step
    long long frameCount = 0;      // frames begun so far
    bool inFixedStep = false;      // true while physics steps run

    float timeF() const { return static_cast<float>(time); }
};

}  // namespace engine
