/*
 * Keeps an authored object tree with its detached components and resolves names for it, templates
 * going through the owning scene when there is one.
 */
#include "engine/content/template.h"

#include "engine/content/library.h"
#include "engine/content/scene_data.h"

namespace engine::content {

// The clone name is built from root_, since the parameter has been moved from by then: "Bird"
// gives "Bird(Clone)".
Template::Template(ObjectData root, std::string file, TemplateScope scope)
    : root_(std::move(root)),
      cloneName_(root_.name + "(Clone)"),
      file_(std::move(file)),
      scope_(scope) {}

Template::~Template() = default;

const std::vector<std::unique_ptr<Component>>& Template::rootComponents() const {
    // A shared empty list, so that a reference can be returned before validation has filled
    // components_.
    static const std::vector<std::unique_ptr<Component>> none;
    return components_.empty() ? none : components_.front();
}

const Template* Template::findTemplate(std::string_view templateName) const {
    if (scene_ != nullptr) return scene_->findTemplate(templateName);
    return library_ != nullptr ? library_->findTemplate(templateName) : nullptr;
}

const AudioClip* Template::findClip(std::string_view clipName) const {
    return library_ != nullptr ? library_->findClip(clipName) : nullptr;
}

const Sprite* Template::findSprite(std::string_view spriteName) const {
    return library_ != nullptr ? library_->findSprite(spriteName) : nullptr;
}

}  // namespace engine::content
