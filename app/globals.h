#pragma once
// Game-wide settings and helpers of the application.
#include <string>

namespace engine {
class Engine;
}

class Globals {
  public:
    // The event "Game Duration" with the game's name as the key and the bucket of
    // `timeElapsed` (seconds) as its value. No screen calls it yet.
    static void TimeAnalytics(engine::Engine& engine, const std::string& gameName,
                              float timeElapsed);
};
