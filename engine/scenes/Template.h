// Template: a reusable object tree read from a template file ({ "object": { ... } }), copied into
// scenes by scene files ("template": "templates/enemy.json") and by game code at run time.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace hr {

class GameObject;
class JsonDocument;
class Scene;
class Transform;

// An asset (type name "template"): component fields of type std::shared_ptr<Template> name a
// template file. Loading by a bare name also finds "<name>.json" and "templates/<name>.json".
class Template final : public Asset {
public:
  explicit Template(std::unique_ptr<const JsonDocument> document);
  ~Template() override;

  // A template from text (tests, tools); null, with one log line naming `path`, when it is not
  // JSON. Its content is checked when it is instantiated.
  static std::shared_ptr<Template> Parse(std::string_view text, std::string path);

  // The file a template path names: the path itself, else "<path>.json", else
  // "templates/<path>.json" (so resources load by bare name: "AdLoading"). Empty when none exists.
  static std::filesystem::path Resolve(const Assets& assets, std::string_view path);

  // The parsed file (JsonDocument.h), read by the scene builder.
  const JsonDocument& GetDocument() const { return *document_; }

  // Makes a copy at a world position and rotation, under `parent` (null: at the scene root).
  // Its components get OnCreate and OnEnable together once the whole copy is built (after the
  // copy's own fields are set). Bad data is logged, nothing is left behind, and it returns null.
  GameObject* Instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr) const;

private:
  std::unique_ptr<const JsonDocument> document_;  // never null
};

}  // namespace hr
