#pragma once
// An object template: an authored object tree that builders place copies of. Shared templates
// have a file of their own (content/templates/<name>.json); scene-local ones are authored in a
// scene's "templates" list and may refer to that scene's objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/content/object_data.h"

namespace engine {
struct AudioClip;
struct Sprite;
}  // namespace engine

namespace engine::content {

class ContentLibrary;
struct SceneData;

enum class TemplateScope { Shared, Scene };

class Template {
  public:
    Template(ObjectData root, std::string file, TemplateScope scope);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& name() const { return root_.name; }
    // The name of a placed copy: "<template>(Clone)".
    const std::string& cloneName() const { return cloneName_; }
    const ObjectData& root() const { return root_; }
    const std::string& file() const { return file_; }
    TemplateScope scope() const { return scope_; }
    // The scene a scene-local template belongs to; nullptr for shared templates.
    const SceneData* scene() const { return scene_; }
    const ContentLibrary* library() const { return library_; }

    // The authored component of the root object: built detached with its fields applied
    // (object references are stand-ins that count as empty), never awoken. nullptr when the root
    // has no T.
    template <class T>
    const T* rootComponent() const {
        for (const auto& c : rootComponents()) {
            if (const auto* t = dynamic_cast<const T*>(c.get())) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& rootComponents() const;

    // The same component, for changing the template itself (as builders flip a template's
    // sprite): copies placed afterwards take its values. Lives as long as the library.
    template <class T>
    T* editRootComponent() const {
        for (const auto& c : rootComponents()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                edited_ = true;
                return t;
            }
        }
        return nullptr;
    }
    bool edited() const { return edited_; }

    // Every object's validated components, in build order (the root, then its children depth
    // first); placed copies are cloned from these. Empty until the template has been validated.
    const std::vector<std::vector<std::unique_ptr<Component>>>& objectComponents() const {
        return components_;
    }
    // The scene objects (by id) the components' references name, for scene-local templates: in
    // the table of reference stand-ins they follow the template's own objects.
    const std::vector<std::string>& sceneReferenceIds() const { return sceneReferenceIds_; }

    // Names as this template's fields see them: scene-local templates first, then shared ones.
    const Template* findTemplate(std::string_view name) const;
    const AudioClip* findClip(std::string_view name) const;
    const Sprite* findSprite(std::string_view name) const;

  private:
    friend class ContentLoader;
    friend class Validator;
    ObjectData root_;
    std::string cloneName_;
    std::string file_;
    TemplateScope scope_;
    const SceneData* scene_ = nullptr;
    const ContentLibrary* library_ = nullptr;
    std::vector<std::vector<std::unique_ptr<Component>>> components_;
    std::vector<std::string> sceneReferenceIds_;
    mutable bool edited_ = false;
};

}  // namespace engine::content
