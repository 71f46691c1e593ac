/*
 * Turns a live scene into a JSON tree by walking down it: DumpScene starts at the root transforms,
 * DumpObject writes one object and calls itself for the children, and DumpComponent writes the
 * registered fields through their codecs. Objects and components that are being destroyed are left
 * out at each level. Floats go in as they come and are tidied in one pass over the finished tree.
 */
#include "engine/scenes/SceneDump.h"

#include "engine/core/CharConv.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Scene.h"
#include "engine/scenes/SceneFiles.h"

namespace hr {

namespace {

// Fields hold floats; printed as doubles they read 0.10000000149011612. Each number becomes the
// shortest decimal that reads back as the same float.
void TidyFloats(Json& json) {
  // Integers fail this test and keep their exact value.
  if (json.is_number_float()) {
    const float value = static_cast<float>(json.get<double>());
    char text[32];
    const auto result = ToChars(text, text + sizeof text, value);
    double tidy = 0.0;
    // Reading the short text as a double drops the float's noise: 0.1f arrives as
    // 0.10000000149011612, prints as "0.1" and is stored as the double 0.1.
    FromChars(text, result.ptr, tidy);
    json = tidy == 0.0 ? 0.0 : tidy;  // no "-0.0"
  } else if (json.is_array() || json.is_object()) {
    for (Json& item : json) TidyFloats(item);
  }
}

Json DumpComponent(Component& component) {
  Json out = Json::object();
  const TypeInfo& type = component.GetType();
  out["type"] = type.GetName();
  out["enabled"] = component.IsEnabled();
  // Base types' fields first, as a reader of the type's declaration would expect.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->GetBase()) chain.push_back(t);
  // Fields share one flat object, so a name used by both a base and a derived type ends up as one
  // key, written last by the derived type.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const FieldInfo& field : (*it)->GetFields()) {
      field.codec->write(field.address(&component), SlotOf(out[field.name]));
    }
  }
  return out;
}

Json DumpObject(const GameObject& object) {
  Json out = Json::object();
  out["name"] = object.GetName();
  out["tag"] = object.GetTag();
  out["layer"] = object.GetLayer();
  out["active"] = object.IsActiveSelf();
  // Written only when "active" alone would mislead: the object's own flag is on, yet it is
  // inactive in the hierarchy.
  if (object.IsActiveSelf() && !object.IsActiveInHierarchy()) out["activeInHierarchy"] = false;
  const Transform& transform = object.GetTransform();
  FieldTraits<Vec3>::Write(transform.GetLocalPosition(), SlotOf(out["position"]));
  FieldTraits<Quat>::Write(transform.GetLocalRotation(), SlotOf(out["rotation"]));
  FieldTraits<Vec3>::Write(transform.GetLocalScale(), SlotOf(out["scale"]));
  Json components = Json::array();
  for (const auto& component : object.GetComponents()) {
    if (!component->IsBeingDestroyed()) components.push_back(DumpComponent(*component));
  }
  out["components"] = std::move(components);
  Json children = Json::array();
  for (const Transform* child : transform.GetChildren()) {
    // Skipping a child skips its whole subtree.
    if (!child->GetGameObject().IsBeingDestroyed()) children.push_back(DumpObject(child->GetGameObject()));
  }
  out["children"] = std::move(children);
  return out;
}

}  // namespace

Json DumpScene(const Scene& scene) {
  Json out = Json::object();
  out["scene"] = GetSceneName(scene);
  out["buildIndex"] = GetSceneIndex(scene);
  Json objects = Json::array();
  for (const Transform* root : scene.GetRootTransforms()) {
    if (!root->GetGameObject().IsBeingDestroyed()) objects.push_back(DumpObject(root->GetGameObject()));
  }
  out["objects"] = std::move(objects);
  // Must come after the objects are moved in, since it recurses from the top itself.
  TidyFloats(out);
  return out;
}

}  // namespace hr
