#pragma once
// --dialog: opens one of the framework's panels over the first scene, so that a run (and its
// screenshots) shows it. Its answer goes nowhere.
#include <string>

namespace engine {
class Engine;
}

// `name`: "parental-gate" (a question drawn from the seeded random), "rate-us", or "more-apps"
// (the selection screen opens as after a back button, with its animated promotion).
void openDialogPreview(engine::Engine& engine, const std::string& name);
