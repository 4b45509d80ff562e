#pragma once
// Game time as the game logic sees it. Sampled once per frame by the engine.

namespace engine {

struct Time {
    double time = 0.0;             // game time since start, seconds
    float deltaTime = 1.f / 60.f;  // this frame's duration
    float fixedDeltaTime = 0.02f;  // physics step
    long long frameCount = 0;      // frames begun so far
    bool inFixedStep = false;      // true while physics steps run
    // How far this frame lies between the last physics step and the next, 0..1 (the fixed-step
    // accumulator's leftover over the step): interpolated bodies are drawn that far from their
    // previous step's pose towards their last one.
    float fixedStepFraction = 0.f;

    float timeF() const { return static_cast<float>(time); }
};

}  // namespace engine
