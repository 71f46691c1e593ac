// [SECTION] Reading fields: references, assets and errors for FieldTraits
// [SECTION] Whole builds
// [SECTION] Objects (first pass)
// [SECTION] Fields (second pass)
// [SECTION] Bookkeeping
#include "engine/scenes/SceneBuilder.h"

#include <algorithm>

#include "engine/core/FieldTraits.h"
#include "engine/core/JsonBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/Template.h"

namespace hr {

namespace {

// LogErrors prints at most this many errors, then one line with the number left over: 34 errors
// give 30 lines, "... and 4 more errors" and the summary. errors_ itself is not cut, so GetErrors
// still returns all of them.
constexpr std::size_t kMaxLoggedErrors = 30;
constexpr std::size_t kMaxListedFields = 12;

std::string Quoted(std::string_view text) { return Str("\"", text, "\""); }

// Keys of an object entry. Template copies take the same keys plus "template" and "set".
enum class ObjectKey {
  Id, Name, Tag, Layer, Active, Position, Rotation, Scale, Components, Children, Persistent,
  Template, Set, Unknown
};

// The match is exact and case-sensitive. A key outside the table gives Unknown, which
// ApplyObjectKeys turns into an error, so a new object key needs an entry here and a case there.
ObjectKey KeyOf(std::string_view key) {
  static const std::pair<std::string_view, ObjectKey> kKeys[] = {
      {"id", ObjectKey::Id},           {"name", ObjectKey::Name},
      {"tag", ObjectKey::Tag},         {"layer", ObjectKey::Layer},
      {"active", ObjectKey::Active},   {"position", ObjectKey::Position},
      {"rotation", ObjectKey::Rotation}, {"scale", ObjectKey::Scale},
      {"components", ObjectKey::Components}, {"children", ObjectKey::Children},
      {"persistent", ObjectKey::Persistent}, {"template", ObjectKey::Template},
      {"set", ObjectKey::Set}};
  for (const auto& [name, value] : kKeys) {
    if (name == key) return value;
  }
  return ObjectKey::Unknown;
}

// `object` must be a JSON object, since get_ref throws for another type; callers check that first.
// Null means the key is absent, while a key written with the value null gives a pointer to that
// null value. The pointer leads into the document and is good as long as the document is.
const Json* Member(const Json& object, const char* key) {
  const auto& members = object.get_ref<const Json::object_t&>();
  const auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

// "its fields: A, B, C" for an unknown-field error, so the fix is in the message.
std::string DescribeFields(const TypeInfo& type) {
  // Collected from the type up through its bases, so a component's own fields are listed before
  // inherited ones and are the last to fall to the limit. With 15 fields the text names 12 and
  // ends in " and 3 more".
  std::vector<const FieldInfo*> fields;
  for (const TypeInfo* t = &type; t; t = t->GetBase()) {
    for (const FieldInfo& field : t->GetFields()) fields.push_back(&field);
  }
  if (fields.empty()) return type.GetName() + " has no fields";
  std::string text = "its fields: ";
  for (std::size_t i = 0; i < fields.size() && i < kMaxListedFields; ++i) {
    if (i > 0) text += ", ";
    text += fields[i]->name;
  }
  if (fields.size() > kMaxListedFields) text += Str(" and ", fields.size() - kMaxListedFields, " more");
  return text;
}

}  // namespace

// [SECTION] Reading fields: references, assets and errors for FieldTraits

class SceneBuilder::FieldContext final : public FieldReadContext {
public:
  // Both arguments are held by reference, so a context must not outlive the call that makes it.
  // The scope decides which ids a reference can see and which file an error names.
  FieldContext(SceneBuilder& builder, const Scope& scope) : builder_(builder), scope_(scope) {}

  bool ResolveObject(JsonView json, GameObject*& out) override {
    // `out` is null on every failure, and also on success when the JSON is null, so the return
    // value is what tells an empty reference from a bad one.
    out = nullptr;
    if (json.IsNull()) return true;
    const std::string_view text = json.GetString();
    if (!json.IsString() || text.empty() || text[0] != '#') {
      Error("expected a reference \"#id\" (or null), got " +
            (json.IsString() ? Quoted(text) : json.TypeName()));
      return false;
    }
    const std::size_t slash = text.find('/');
    // For "#gun/Barrel" the slash is at 4, so the id is the 3 characters from 1, "gun", and the
    // path below is "Barrel". Without a slash the count is npos and the id is the rest of the
    // text. A lone "#" gives an empty id, which is not found because RegisterId refuses empty
    // ones.
    const std::string id(text.substr(1, slash == std::string_view::npos ? slash : slash - 1));
    // Only the ids of this scope are searched: a scene can't name an id inside a template copy,
    // nor the template one of the scene. It relies on the first pass having registered every id
    // before fields are read.
    const auto it = scope_.ids.find(id);
    if (it == scope_.ids.end()) {
      Error("dangling reference " + Quoted(text) + ": no object has the id " + Quoted(id) +
            " in " + scope_.file);
      return false;
    }
    out = it->second;
    if (slash != std::string_view::npos) {
      const std::string_view path = text.substr(slash + 1);
      // A trailing slash, as in "#gun/", has an empty path and is an error instead of meaning the
      // object itself.
      Transform* found = path.empty() ? nullptr : out->GetTransform().Find(path);
      if (!found) {
        Error("dangling reference " + Quoted(text) + ": #" + id + " (" + out->GetPath() +
              ") has no descendant " + Quoted(path));
        out = nullptr;
        return false;
      }
      out = &found->GetGameObject();
    }
    return true;
  }

  std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path) override {
    Assets& assets = builder_.runtime_.GetAssets();
    std::shared_ptr<Asset> asset = assets.Load(type, path);
    if (!asset) {
      // The load has already failed here; resolving the path again serves the message, telling a
      // file that isn't there from one that is there but could not be loaded. Templates have their
      // own Resolve, hence the choice by type.
      const bool present = type == typeid(Template) ? !Template::Resolve(assets, path).empty()
                                                    : !assets.Resolve(path).empty();
      Error((present ? "unreadable " : "missing ") + Assets::TypeName(type) + " " + Quoted(path));
    }
    return asset;
  }

  void Error(const std::string& message) override { messages_.push_back(message); }

  bool HasMessages() const { return !messages_.empty(); }
  void Clear() { messages_.clear(); }
  // The innermost message first, then where it was: "expected a number, got string (in entry
  // 2 of the list, in field "delay" of Shot)".
  std::string TakeMessage(const std::string& typeName) {
    // Messages arrive innermost first, so "a", "b", "c" become "a (b, c)". A read that failed
    // without a message gets the general text with the type's name. The list is emptied, leaving
    // the context ready for the next value.
    std::string text = messages_.empty() ? "could not be read as a " + typeName : messages_[0];
    for (std::size_t i = 1; i < messages_.size(); ++i) text += (i == 1 ? " (" : ", ") + messages_[i];
    if (messages_.size() > 1) text += ")";
    messages_.clear();
    return text;
  }

private:
  SceneBuilder& builder_;
  const Scope& scope_;
  std::vector<std::string> messages_;
};

// [SECTION] Whole builds

SceneBuilder::SceneBuilder(Runtime& runtime, Scene& scene) : runtime_(runtime), scene_(scene) {}

SceneBuilder::~SceneBuilder() = default;

// Errors in single entries don't stop the build: both passes run to the end so that one attempt
// reports as much as it can, and success is judged once, by errors_ being empty. Nothing empties
// errors_, so a builder that has failed once also fails its later builds.
bool SceneBuilder::BuildScene(const JsonDocument& document, const std::string& file) {
  Scope& scope = NewScope(file, document, nullptr, nullptr);
  const Json& root = document.Root();
  if (!root.is_object()) {
    Report(scope, &root, {}, {},
           std::string("a scene file is an object { \"scene\": ..., \"objects\": [...] }, not ") +
               root.type_name());
    return false;
  }
  const Json* objects = nullptr;
  // Objects are built after this loop, not in it, so unknown keys are reported first. The JSON
  // library keeps members sorted by key, so these errors come in key order and not in file order.
  for (const auto& [key, value] : root.get_ref<const Json::object_t&>()) {
    if (key == "objects") {
      objects = &value;
    } else if (key == "scene") {
      if (!value.is_string())
        Report(scope, &value, {}, "\"scene\"", "expected the scene's name");
    } else {
      Report(scope, &value, {}, Quoted(key),
             "unknown key of a scene file (it has \"scene\" and \"objects\")");
    }
  }
  if (!objects) {
    Report(scope, &root, {}, "\"objects\"", "the scene file has no object list");
  } else if (!objects->is_array()) {
    Report(scope, objects, {}, "\"objects\"",
           std::string("expected a list of objects, got ") + objects->type_name());
  } else {
    for (const Json& entry : objects->get_ref<const Json::array_t&>())
      BuildObject(entry, scope, nullptr, 0);
  }
  // This must follow the whole first pass, when the ids are all registered. It runs even if that
  // pass found errors, so that field errors show up in the same attempt.
  RunJobs();
  if (!errors_.empty()) {
    DiscardCreated();
    return false;
  }
  // Objects were only noted while building. Moving them waits until here because a failed build
  // must still discard them.
  for (GameObject* object : persistent_) runtime_.KeepAcrossLoads(*object);
  return true;
}

GameObject* SceneBuilder::BuildTemplate(const Template& source, Transform* parent) {
  // There is no calling scope and no "template" entry for a copy made in code, hence the two
  // nulls: errors then carry no "in the copy of" part for this level.
  GameObject* root = BuildTemplateRoot(source, nullptr, nullptr, parent, 0, nullptr);
  // BuildObject lists only objects without a parent. Without this line a failed copy under an
  // existing parent would stay in the scene, since DiscardCreated works from created_ alone.
  if (root && parent) created_.emplace_back(root);  // roots without a parent are listed already
  RunJobs();
  if (!errors_.empty() || !root) {
    DiscardCreated();
    return nullptr;
  }
  for (GameObject* object : persistent_) runtime_.KeepAcrossLoads(*object);
  return root;
}

void SceneBuilder::DiscardCreated() {
  // Hidden first: their components wait in the creation batch, and a hidden object's components
  // are neither created nor enabled when it closes. Destruction then runs none of their hooks.
  for (const Ref<GameObject>& ref : created_) {
    // The list holds handles, so an object that is already gone gives null here and is skipped.
    if (GameObject* object = ref.Get()) {
      object->SetActive(false);
      runtime_.Destroy(*object);
    }
  }
  created_.clear();
  // These are raw pointers to objects just handed over for destruction, so they must not be kept
  // for a later build.
  persistent_.clear();
}

void SceneBuilder::LogErrors(std::string_view summary) const {
  for (std::size_t i = 0; i < errors_.size() && i < kMaxLoggedErrors; ++i) Log::Error(errors_[i]);
  if (errors_.size() > kMaxLoggedErrors)
    Log::Error(Str("... and ", errors_.size() - kMaxLoggedErrors, " more errors"));
  Log::Error(summary);
}

// [SECTION] Objects (first pass)

GameObject* SceneBuilder::BuildObject(const Json& json, Scope& scope, Transform* parent,
                                      int depth, const std::string* name) {
  // Null is returned only when no object was made, and an error has then been recorded. Once the
  // object exists it is returned even if its keys, components or children had errors, so callers
  // can go on and find more.
  if (!json.is_object()) {
    Report(scope, &json, ParentPath(parent), {},
           std::string("expected an object entry { \"name\": ... }, got ") + json.type_name());
    return nullptr;
  }
  // Scene roots start at 0, so depth 256 is still accepted and 257 is refused. Entering a template
  // adds a level too, so a chain of templates whose roots are copies of other templates is also
  // bounded.
  if (depth > kMaxDepth) {
    Report(scope, &json, ParentPath(parent), {},
           Str("objects are nested deeper than ", kMaxDepth, " levels"));
    return nullptr;
  }
  if (Member(json, "template")) return BuildInstance(json, scope, parent, depth, name);

  std::string ownName = "GameObject";
  // When the caller passes a name, the entry's own is neither used nor checked.
  if (const Json* nameJson = Member(json, "name"); nameJson && !name) {
    if (nameJson->is_string()) {
      ownName = nameJson->get_ref<const std::string&>();
    } else {
      Report(scope, nameJson, ParentPath(parent),
             "\"name\"", std::string("expected a string, got ") + nameJson->type_name());
    }
  }
  GameObject* object = scene_.CreateObject(name ? *name : ownName, parent);
  if (!parent) created_.emplace_back(object);
  ApplyObjectKeys(*object, json, scope, /*isCopy=*/false);
  if (const Json* components = Member(json, "components")) AddComponents(*object, *components, scope);
  if (const Json* children = Member(json, "children")) BuildChildren(*object, *children, scope, depth);
  return object;
}

GameObject* SceneBuilder::BuildInstance(const Json& json, Scope& scope, Transform* parent,
                                        int depth, const std::string* outerName) {
  // BuildObject comes here only after finding "template", so the lookup can't give null. The value
  // may still be of the wrong type, which is checked below, once the name for the error is known.
  const Json& pathJson = *Member(json, "template");
  const Json* nameJson = Member(json, "name");
  const std::string* name = nameJson && nameJson->is_string()
                                ? &nameJson->get_ref<const std::string&>() : nullptr;
  if (outerName) name = outerName;
  // The copy does not exist yet; errors name it by where it would have been.
  std::string where = ParentPath(parent);
  if (name) where += (where.empty() ? "" : "/") + *name;
  if (nameJson && !name) {
    Report(scope, nameJson, where, "\"name\"",
           std::string("expected a string, got ") + nameJson->type_name());
  }
  if (!pathJson.is_string()) {
    Report(scope, &pathJson, where, "\"template\"",
           std::string("expected the content path of a template file, got ") + pathJson.type_name());
    return nullptr;
  }
  const std::string& path = pathJson.get_ref<const std::string&>();
  Assets& assets = runtime_.GetAssets();
  const std::shared_ptr<Template> source = assets.Load<Template>(path);
  if (!source) {
    Report(scope, &pathJson, where, "\"template\"",
           Template::Resolve(assets, path).empty()
               ? "missing template " + Quoted(path)
               : "unreadable template " + Quoted(path) + " (see its own error)");
    return nullptr;
  }
  templates_.push_back(source);  // the second pass reads its text, whatever the cache does
  GameObject* root = BuildTemplateRoot(*source, &scope, &pathJson, parent, depth, name);
  if (!root) return nullptr;
  // What the file says about its copy goes over what the template says.
  ApplyObjectKeys(*root, json, scope, /*isCopy=*/true);
  if (const Json* components = Member(json, "components")) AddComponents(*root, *components, scope);
  if (const Json* children = Member(json, "children")) BuildChildren(*root, *children, scope, depth);
  // Overrides come last so that their paths and component names can also reach the components and
  // children this entry has just added. Their field jobs also queue up behind the template's own.
  if (const Json* set = Member(json, "set")) ApplyOverrides(*root, *set, scope, depth);
  return root;
}

GameObject* SceneBuilder::BuildTemplateRoot(const Template& source, const Scope* from,
                                            const Json* instanceAt,
                                            Transform* parent, int depth,
                                            const std::string* name) {
  const std::string file = source.GetPath().empty() ? "(template)" : source.GetPath();
  const std::string where = ParentPath(parent);
  // The chain holds the templates now being expanded. If a.json copies b.json and that copies
  // a.json, the second a.json is found here and the error reads "a.json -> b.json -> a.json".
  // Using one template twice side by side is fine, as the first copy has left the chain by then.
  if (std::find(templateChain_.begin(), templateChain_.end(), file) != templateChain_.end()) {
    std::string chain;
    for (const std::string& link : templateChain_) chain += link + " -> ";
    // `from` can't be null here: BuildTemplate, which passes null, starts with an empty chain, so
    // a match happens only for a copy asked for by another file.
    Report(*from, instanceAt, where, "\"template\"", "template cycle: " + chain + file);
    return nullptr;
  }
  const JsonDocument& document = source.GetDocument();
  // Each copy gets a scope of its own, so two copies of one template can use the same ids without
  // clashing.
  Scope& scope = NewScope(file, document, from, instanceAt);
  const Json& root = document.Root();
  if (!root.is_object()) {
    Report(scope, &root, {}, {},
           std::string("a template file is an object { \"object\": { ... } }, not ") +
               root.type_name());
    return nullptr;
  }
  const Json* object = nullptr;
  for (const auto& [key, value] : root.get_ref<const Json::object_t&>()) {
    if (key == "object") {
      object = &value;
    } else {
      Report(scope, &value, {}, Quoted(key), "unknown key of a template file (it has one \"object\")");
    }
  }
  if (!object) {
    Report(scope, &root, {}, "\"object\"", "the template file has no root object");
    return nullptr;
  }
  // Pushed only around the build of the root, so the returns above need no pop. A path that left
  // between the push and the pop would make later copies of this template look like cycles.
  templateChain_.push_back(file);
  GameObject* built = BuildObject(*object, scope, parent, depth + 1, name);
  templateChain_.pop_back();
  return built;
}

void SceneBuilder::ApplyObjectKeys(GameObject& object, const Json& json, Scope& scope,
                                   bool isCopy) {
  FieldContext context(*this, scope);
  for (const auto& entry : json.get_ref<const Json::object_t&>()) {
    const std::string& key = entry.first;  // named, not bound: lambdas below capture them
    const Json& value = entry.second;
    const ObjectKey kind = KeyOf(key);
    const auto fail = [&](const std::string& message) {
      Report(scope, &value, object.GetPath(), Quoted(key), message);
    };
    // Reads through the same traits as component fields and turns the context's messages into one
    // report. Callers read into a local and set the transform only on true, so a bad value leaves
    // the transform as it was.
    const auto read = [&](auto& into) {
      context.Clear();
      using T = std::remove_reference_t<decltype(into)>;
      if (FieldTraits<T>::Read(ViewOf(value), into, context)) return true;
      fail(context.TakeMessage(FieldTraits<T>::kName));
      return false;
    };
    switch (kind) {
      case ObjectKey::Id: RegisterId(object, value, scope); break;
      case ObjectKey::Tag:
        if (value.is_string()) object.SetTag(value.get<std::string>());
        else fail(std::string("expected a string, got ") + value.type_name());
        break;
      case ObjectKey::Layer:
        // The value is compared as 64 bits before it is narrowed to int, so a huge number can't
        // wrap into the range. A number written as 3.0 is a float and is refused, and the message
        // shows it as written out by dump.
        if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
            value.get<std::int64_t>() <= 31) {
          object.SetLayer(value.get<int>());
        } else {
          fail("expected a layer number 0 to 31, got " +
               (value.is_number() ? value.dump() : std::string(value.type_name())));
        }
        break;
      case ObjectKey::Active:
        if (value.is_boolean()) object.SetActive(value.get<bool>());
        else fail(std::string("expected true or false, got ") + value.type_name());
        break;
      case ObjectKey::Position: {
        Vec3 position;
        if (read(position)) object.GetTransform().SetLocalPosition(position);
        break;
      }
      case ObjectKey::Rotation: {
        Quat rotation;
        if (read(rotation)) object.GetTransform().SetLocalRotation(rotation);
        break;
      }
      case ObjectKey::Scale: {
        Vec3 scale;
        if (read(scale)) object.GetTransform().SetLocalScale(scale);
        break;
      }
      case ObjectKey::Persistent:
        if (!value.is_boolean()) {
          fail(std::string("expected true or false, got ") + value.type_name());
        } else if (value.get<bool>()) {
          // The parent is set when the object is created, so it can be tested here. A template
          // whose root is persistent therefore fails when it is copied under a parent.
          if (object.GetTransform().GetParent()) fail("only root objects are kept across loads");
          else persistent_.push_back(&object);
        }
        break;
      case ObjectKey::Set:
        // For a copy, BuildInstance applies the overrides after the components and children; here
        // the key only has to be accepted.
        if (!isCopy) fail("overrides belong to a template copy (an entry with \"template\")");
        break;
      case ObjectKey::Template:
      case ObjectKey::Name:
      case ObjectKey::Components:
      case ObjectKey::Children:
        break;  // read by the caller
      case ObjectKey::Unknown:
        fail(isCopy ? "unknown key of a template copy" : "unknown key of an object");
        break;
    }
  }
}

void SceneBuilder::RegisterId(GameObject& object, const Json& id, Scope& scope) {
  if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
    Report(scope, &id, object.GetPath(), "\"id\"",
           std::string("expected a non-empty string, got ") +
               (id.is_string() ? "an empty one" : id.type_name()));
    return;
  }
  const std::string& text = id.get_ref<const std::string&>();
  // ResolveObject splits a reference at its first slash, so an object with the id "a/b" could
  // never be reached: "#a/b" looks for the child "b" of "a".
  if (text.find('/') != std::string::npos || text[0] == '#') {
    Report(scope, &id, object.GetPath(), "\"id\"",
           "ids may not contain '/' or start with '#' (references are \"#id\" or \"#id/Child\")");
    return;
  }
  // emplace keeps the first owner of an id, so the error can name it, and references still resolve
  // to that first object while the rest of the errors are gathered.
  const auto [it, inserted] = scope.ids.emplace(text, &object);
  if (!inserted) {
    Report(scope, &id, object.GetPath(), "\"id\"",
           "the id " + Quoted(text) + " is already used by " + it->second->GetPath());
  }
}

void SceneBuilder::AddComponents(GameObject& object, const Json& list, Scope& scope) {
  if (!list.is_array()) {
    Report(scope, &list, object.GetPath(), "\"components\"",
           std::string("expected a list of components, got ") + list.type_name());
    return;
  }
  for (const Json& entry : list.get_ref<const Json::array_t&>()) {
    // The object test comes first because Member throws on anything else. A bad entry is reported
    // and skipped, and the remaining components are still added.
    const Json* typeJson = entry.is_object() ? Member(entry, "type") : nullptr;
    if (!typeJson || !typeJson->is_string()) {
      Report(scope, &entry, object.GetPath(), "\"components\"",
             "each component is an object with a \"type\" name: { \"type\": \"AudioSource\", ... }");
      continue;
    }
    const std::string& typeName = typeJson->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Get().FindType(typeName);
    if (!type || !type->IsComponent()) {
      Report(scope, typeJson, object.GetPath(), "\"type\"",
             "unknown component type " + Quoted(typeName));
      continue;
    }
    if (!type->CanCreate()) {
      Report(scope, typeJson, object.GetPath(), "\"type\"",
             "the component type " + Quoted(typeName) + " cannot be added to objects");
      continue;
    }
    Component* component = object.AddComponent(*type);
    if (!component) {
      Report(scope, &entry, object.GetPath(), "\"type\"", "could not add a " + typeName);
      continue;
    }
    // The job keeps pointers only: the entry belongs to the parsed document and the scope to
    // scopes_, so both must stay in place until RunJobs. The whole entry is queued, "type"
    // included, and ReadFields passes over that key.
    jobs_.push_back(FieldJob{component, &entry, &scope});
  }
}

void SceneBuilder::BuildChildren(GameObject& object, const Json& list, Scope& scope, int depth) {
  if (!list.is_array()) {
    Report(scope, &list, object.GetPath(), "\"children\"",
           std::string("expected a list of objects, got ") + list.type_name());
    return;
  }
  // A child that could not be built returns null, which needs no handling here since its error is
  // already recorded.
  for (const Json& child : list.get_ref<const Json::array_t&>())
    BuildObject(child, scope, &object.GetTransform(), depth + 1);
}

void SceneBuilder::ApplyOverrides(GameObject& target, const Json& set, Scope& scope, int depth) {
  if (!set.is_object()) {
    Report(scope, &set, target.GetPath(), "\"set\"",
           std::string("expected { \"ComponentType\": { fields }, \"Child/Path\": { ... } }, got ") +
               set.type_name());
    return;
  }
  // Counting starts at the depth of the copy itself and grows by one for each nested path key,
  // whatever number of levels the path crosses.
  if (depth > kMaxDepth) {
    Report(scope, &set, target.GetPath(), "\"set\"", "overrides nest too deep");
    return;
  }
  for (const auto& [key, value] : set.get_ref<const Json::object_t&>()) {
    // The init-capture gives the lambda a real variable to hold, as a structured binding can't be
    // captured directly in C++17.
    const auto subject = [&key = key] { return "set " + Quoted(key); };
    if (!value.is_object()) {
      Report(scope, &value, target.GetPath(), subject(),
             std::string("expected an object of overrides, got ") + value.type_name());
      continue;
    }
    // A plain key that names a component type overrides that component of the target; any other
    // key is a path to a descendant ("./Gun" for a child that shares a type's name).
    if (key.find('/') == std::string::npos) {
      const TypeInfo* type = TypeRegistry::Get().FindType(key);
      if (type && type->IsComponent()) {
        Component* component = target.GetComponent(*type);
        if (component) {
          // The job carries the scope of the file that wrote the override, so a "#id" in it means
          // an object of that file and not one inside the template, and errors give that file's
          // lines.
          jobs_.push_back(FieldJob{component, &value, &scope});
        } else {
          Report(scope, &value, target.GetPath(), subject(), "the object has no " + key + " component");
        }
        continue;
      }
    }
    // "./Gun" loses its first two characters and becomes "Gun"; "Gun/Barrel" stays as it is. A
    // bare "./" leaves an empty path and is refused below.
    const std::string_view path =
        std::string_view(key).substr(key.rfind("./", 0) == 0 ? 2 : 0);
    Transform* child = path.empty() ? nullptr : target.GetTransform().Find(path);
    if (!child) {
      Report(scope, &value, target.GetPath(), subject(),
             "no component type or descendant object is named " + Quoted(path));
      continue;
    }
    // The value is again a set of overrides, now for the descendant: { "Gun": { "Shot": { "delay":
    // 2 } } } steps down to Gun, finds the component Shot there and queues its fields.
    ApplyOverrides(child->GetGameObject(), value, scope, depth + 1);
  }
}

// [SECTION] Fields (second pass)

void SceneBuilder::RunJobs() {
  // Jobs run in the order they were queued, so a later one wins: a template's delay of 1 followed
  // by an override of 2 ends as 2. Reading fields must not queue new jobs, as growing the vector
  // would break this loop.
  for (const FieldJob& job : jobs_) ReadFields(job);
  jobs_.clear();
}

void SceneBuilder::ReadFields(const FieldJob& job) {
  Component& component = *job.component;
  const TypeInfo& type = component.GetType();
  const Scope& scope = *job.scope;
  FieldContext context(*this, scope);
  for (const auto& [key, value] : job.fields->get_ref<const Json::object_t&>()) {
    if (key == "type") continue;
    const auto subject = [&type, &key = key] { return type.GetName() + "." + key; };
    // Handled before the field lookup, so a component type's own field named "enabled" would not
    // be reached from a file.
    if (key == "enabled") {
      if (value.is_boolean()) {
        component.SetEnabled(value.get<bool>());
      } else {
        Report(scope, &value, PathOf(&component.GetGameObject()), subject(),
               std::string("expected true or false, got ") + value.type_name());
      }
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (!field) {
      Report(scope, &value, PathOf(&component.GetGameObject()), subject(),
             "unknown field of " + type.GetName() + "; " + DescribeFields(type));
      continue;
    }
    // A read may leave messages and still succeed. Without this they would be taken as the cause
    // of the next field's failure.
    context.Clear();
    // The codec gets the field's address inside the component and writes there directly, with no
    // local in between as for an object's position.
    if (!field->codec->read(ViewOf(value), field->address(&component), context)) {
      Report(scope, &value, PathOf(&component.GetGameObject()), subject(),
             context.TakeMessage(field->codec->typeName));
    }
  }
}

// [SECTION] Bookkeeping

SceneBuilder::Scope& SceneBuilder::NewScope(std::string file, const JsonDocument& document,
                                            const Scope* from, const Json* instanceAt) {
  // References to the elements of a deque survive later additions at its end, which jobs, nested
  // scopes and callers rely on. A vector would move the scopes as it grew.
  Scope& scope = scopes_.emplace_back();
  scope.file = std::move(file);
  // The document is not owned. BuildInstance keeps its templates in templates_; the document or
  // template passed to a public build must be kept alive by the caller until the build returns.
  scope.document = &document;
  scope.instancedFrom = from;
  scope.instanceAt = instanceAt;
  return scope;
}

int SceneBuilder::LineOf(const Scope& scope, const Json* value) const {
  return value ? scope.document->LineOf(*value) : 0;
}

std::string SceneBuilder::PathOf(const GameObject* object) const {
  return object ? object->GetPath() : std::string();
}

std::string SceneBuilder::ParentPath(const Transform* parent) const {
  return parent ? parent->GetGameObject().GetPath() : std::string();
}

void SceneBuilder::Report(const Scope& scope, const Json* at, std::string_view object,
                          std::string_view subject, std::string_view message) {
  // A finished line looks like "gun.json:3: Ship/Gun: Shot.delay: expected a number, got string
  // (in the copy of gun.json made at a.json:40)". An empty object or subject is left out together
  // with its colon, and so is a line of 0.
  std::string text = scope.file;
  const int line = LineOf(scope, at);
  if (line > 0) text += Str(":", line);
  text += ": ";
  if (!object.empty()) text += Str(object, ": ");
  if (!subject.empty()) text += Str(subject, ": ");
  text += message;
  // Walks from the innermost copy outwards, adding one note per copy, and stops at a scope that no
  // other file asked for: the scene file or a template built from code.
  for (const Scope* s = &scope; s->instancedFrom; s = s->instancedFrom) {
    text += Str(" (in the copy of ", s->file, " made at ", s->instancedFrom->file, ":",
                LineOf(*s->instancedFrom, s->instanceAt), ")");
  }
  errors_.push_back(std::move(text));
}

}  // namespace hr
