#pragma once
// Checks every field value of a content file by reading it into detached components: value
// types, object ids (and the components the references need), calls (their target's operation
// and argument), templates, clips and sprites; then each component's own validateContent()
// check and, for types that have one, its check against the object that carries it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/content/field_codec.h"
#include "engine/content/object_data.h"

namespace engine::content {

class ContentLibrary;
class Template;
struct ObjectContent;
struct SceneData;

class Validator {
  public:
    // `scene` and `library` answer the lookups of scene objects (either may be null).
    Validator(std::string file, const SceneData* scene, const ContentLibrary* library);
    ~Validator();
    Validator(const Validator&) = delete;
    Validator& operator=(const Validator&) = delete;

    void addSceneObjects(const std::vector<ObjectData>& objects);
    // `label` goes before the object in errors (`template "Bird" ` for scene-local templates).
    void addTemplate(Template& tmpl, std::string label);

    // The first error as "<file>: <object> component <type> field <name>: <problem>". On
    // success each template receives its objects' detached components, whose references to
    // its own objects and to scene objects are stand-ins (ObjectRef::placeholder).
    bool run(std::string& error);

  private:
    struct Entry {
        const ObjectData* data = nullptr;
        std::string label;          // `object "A/B"`, with the template label before it
        Template* owner = nullptr;  // the template the object belongs to; null for the scene
        bool isTemplateRoot = false;
        std::uint32_t indexInOwner = 0;  // build order within its template
        std::vector<std::unique_ptr<Component>> detached;
    };

    void addTree(const ObjectData& data, const std::string& prefix, const std::string& path,
                 Template* owner, bool root);
    bool resolve(const Entry& from, const std::string& id, const ComponentNeed& need,
                 FieldContext& ctx, ObjectRef& out) const;
    ObjectContent contentOf(const Entry& entry) const;

    std::string file_;
    const SceneData* scene_;
    const ContentLibrary* library_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint32_t nextIndexInOwner_ = 0;
    std::map<std::string, const Entry*, std::less<>> ids_;
};

}  // namespace engine::content
