#pragma once
// A validated scene: its objects and its scene-local templates.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/object_data.h"
#include "engine/content/template.h"

namespace engine::content {

struct SceneData {
    SceneData() = default;
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    std::string name;
    std::string file;
    std::vector<ObjectData> objects;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;  // scene-local
    const ContentLibrary* library = nullptr;

    // The scene's own template, else the library's shared one.
    const Template* findTemplate(std::string_view templateName) const;
    const AudioClip* findClip(std::string_view clipName) const;
    const Sprite* findSprite(std::string_view spriteName) const;
};

}  // namespace engine::content
