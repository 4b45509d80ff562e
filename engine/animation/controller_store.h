#pragma once
// Loads animator controllers from content/animations/<name>.json, once per file version. A
// missing or bad file gives one error line and no controller: the animator then only records
// its triggers. A file's version is looked at on its first load after each scene load (and
// each new engine), not at every animator placed while riding.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animator_controller.h"

namespace engine::animation {

std::shared_ptr<const AnimatorController> loadController(const std::filesystem::path& contentDir,
                                                         const std::string& name);
// The next load of each controller looks at its file again.
void recheckControllerFiles();

}  // namespace engine::animation
