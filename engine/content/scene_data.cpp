/*
 * Looks up the names used in a scene: a template in the scene's own map first and then in the
 * library, clips and sprites in the library alone, with nullptr when there is no library.
 */
#include "engine/content/scene_data.h"

#include "engine/content/library.h"

namespace engine::content {

const Template* SceneData::findTemplate(std::string_view templateName) const {
    if (auto it = templates.find(templateName); it != templates.end()) return it->second.get();
    return library != nullptr ? library->findTemplate(templateName) : nullptr;
}

const AudioClip* SceneData::findClip(std::string_view clipName) const {
    return library != nullptr ? library->findClip(clipName) : nullptr;
}

const Sprite* SceneData::findSprite(std::string_view spriteName) const {
    return library != nullptr ? library->findSprite(spriteName) : nullptr;
}

}  // namespace engine::content
