#pragma once
// Loads animator controllers from content/animations/<name>.json, once per file version. A
// missing or bad file gives one error line and no controller: the animator then only records
// its triggers.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animator_controller.h"

namespace engine::animation {

std::shared_ptr<const AnimatorController> loadController(const std::filesystem::path& contentDir,
                                                         const std::string& name);

}  // namespace engine::animation
