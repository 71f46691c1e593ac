// SceneBuilder: turns a parsed scene file, or one template, into live objects of a scene. The
// scene loader and Template::Instantiate share it; game code uses those, not this.
//
// Building runs in two passes inside the caller's creation batch: the first makes every object
// and component (template copies included, recursively), the second reads the components'
// fields, so that "#id" references may point at objects that come later in the file. Errors are
// collected, not thrown: each names the file, line, object path and field, and a build with any
// error is a failed build (the caller throws its objects away).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"

namespace hr {

class Component;
class GameObject;
class JsonDocument;
class Runtime;
class Scene;
class Template;
class Transform;

class SceneBuilder {
public:
  SceneBuilder(Runtime& runtime, Scene& scene);
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;
  ~SceneBuilder();

  // Builds every object of a scene file into the scene; objects marked persistent are moved to
  // the runtime's persistent scene when the whole file built cleanly. `file` is its content path.
  bool BuildScene(const JsonDocument& document, const std::string& file);
  // Builds one copy of a template under `parent` (null: at the scene root); null on failure.
  GameObject* BuildTemplate(const Template& source, Transform* parent);

  // Every error found so far, one finished line each.
  const std::vector<std::string>& GetErrors() const { return errors_; }
  // Logs the errors (the first few dozen, then how many more) and then `summary`.
  void LogErrors(std::string_view summary) const;

  // Hierarchies deeper than this are refused: they are a mistake, and would recurse too deep.
  static constexpr int kMaxDepth = 256;

private:
  class FieldContext;

  // The text one set of objects comes from: the scene file, or one copy of a template. Ids are
  // local to it.
  struct Scope {
    std::string file;
    const JsonDocument* document = nullptr;
    std::unordered_map<std::string, GameObject*> ids;
    const Scope* instancedFrom = nullptr;        // the scope that asked for this copy
    const nlohmann::json* instanceAt = nullptr;  // ... and its "template" entry
  };
  // Fields to read in the second pass: a component's entry in its file, or an override ("set").
  struct FieldJob {
    Component* component;
    const nlohmann::json* fields;
    Scope* scope;
  };

  // `name`, when given, replaces the entry's own name (a copy named by the file that makes it).
  GameObject* BuildObject(const nlohmann::json& json, Scope& scope, Transform* parent, int depth,
                          const std::string* name = nullptr);
  // `outerName`: the name a copy of a template gives the template's root, when that root is
  // itself a copy of another template (the outermost name wins).
  GameObject* BuildInstance(const nlohmann::json& json, Scope& scope, Transform* parent, int depth,
                            const std::string* outerName = nullptr);
  // `from` and `instanceAt`: where the copy was asked for (null for copies made in code).
  GameObject* BuildTemplateRoot(const Template& source, const Scope* from,
                                const nlohmann::json* instanceAt, Transform* parent, int depth,
                                const std::string* name);
  void ApplyObjectKeys(GameObject& object, const nlohmann::json& json, Scope& scope, bool isCopy);
  void AddComponents(GameObject& object, const nlohmann::json& list, Scope& scope);
  void BuildChildren(GameObject& object, const nlohmann::json& list, Scope& scope, int depth);
  void ApplyOverrides(GameObject& target, const nlohmann::json& set, Scope& scope, int depth);
  void RegisterId(GameObject& object, const nlohmann::json& id, Scope& scope);
  void ReadFields(const FieldJob& job);
  void RunJobs();
  // After a failed build: hides what was made and destroys it at the end of the frame, without
  // running any of its hooks.
  void DiscardCreated();

  Scope& NewScope(std::string file, const JsonDocument& document, const Scope* from,
                  const nlohmann::json* instanceAt);
  // The line of a value of the scope's file; 0 when unknown. Lines are looked up for errors only.
  int LineOf(const Scope& scope, const nlohmann::json* value) const;
  // Records "file:line: object: subject: message" for the value `at` (its line), with the chain
  // of template copies it is in.
  void Report(const Scope& scope, const nlohmann::json* at, std::string_view object,
              std::string_view subject, std::string_view message);
  std::string PathOf(const GameObject* object) const;
  std::string ParentPath(const Transform* parent) const;  // "" at the root

  Runtime& runtime_;
  Scene& scene_;
  std::deque<Scope> scopes_;                // stable addresses
  std::vector<std::shared_ptr<const Template>> templates_;  // every template this build copies
  std::vector<FieldJob> jobs_;              // in order: a template's own fields before overrides
  std::vector<std::string> templateChain_;  // template files being copied, outermost first
  std::vector<Ref<GameObject>> created_;   // the top objects of this build
  std::vector<GameObject*> persistent_;
  std::vector<std::string> errors_;
};

}  // namespace hr
