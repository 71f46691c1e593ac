/*
 * Reads keyframed clips from JSON and evaluates their curves at a given time. A loader registered
 * during static initialisation reads the file's text and passes it to Parse, which fills the clip
 * or refuses it with a message. Parse leaves each curve's keys in time order and stores a
 * quaternion beside each key's Euler value. Both sampling methods share one search that depends on
 * that order, and rotations are blended from the stored quaternions.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace hr {
namespace {

template <class Fn> auto Sample(const std::vector<AnimationCurve::Key>& keys, float time, Fn lerp) {
  using Result = decltype(lerp(keys.front(), keys.front(), 0.0f));
  if (keys.empty()) return Result{};
  if (time <= keys.front().time) return lerp(keys.front(), keys.front(), 0.0f);
  if (time >= keys.back().time) return lerp(keys.back(), keys.back(), 0.0f);
  // The first key strictly later than the time; the two early returns rule out both ends, so the
  // key before it exists. With keys at 0, 1 and 3 and time 1.5, a is the key at 1, b the key at 3,
  // and the blend factor is 0.5 / 2 = 0.25.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationCurve::Key& k) { return t < k.time; });
  const auto& b = *next;
  const auto& a = *(next - 1);
  const float span = b.time - a.time;
  return lerp(a, b, span > 0.0f ? (time - a.time) / span : 1.0f);
}

bool ReadWrap(const nlohmann::json& j, WrapMode& out) {
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if (s == "Default") out = WrapMode::Default;
  else if (s == "Once") out = WrapMode::Once;
  else if (s == "Loop") out = WrapMode::Loop;
  else if (s == "PingPong") out = WrapMode::PingPong;
  else if (s == "Clamp") out = WrapMode::Clamp;
  else return false;
  return true;
}

std::shared_ptr<Asset> LoadClip(const std::filesystem::path& file, std::string_view path, Runtime&) {
  if (file.empty()) return nullptr;
  // A file that cannot be opened leaves the text empty; Parse refuses that, so the failure is
  // logged below like bad JSON.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto clip = std::make_shared<AnimationClip>();
  std::string error;
  if (!clip->Parse(text.str(), error)) {
    Log::Error("animation clip " + std::string(path) + ": " + error);
    return nullptr;
  }
  return clip;
}

const bool kLoaderRegistered = (Assets::RegisterLoader<AnimationClip>("animation clip", LoadClip), true);

}  // namespace

Vec3 AnimationCurve::SampleVector(float time) const {
  return Sample(keys, time, [](const Key& a, const Key& b, float t) {
    return a.value + (b.value - a.value) * t;
  });
}

Quat AnimationCurve::SampleRotation(float time) const {
  return Sample(keys, time, [](const Key& a, const Key& b, float t) {
    return glm::slerp(a.rotation, b.rotation, t);
  });
}

bool AnimationClip::Parse(const std::string& text, std::string& error) {
  // The last two arguments turn off exceptions, so a syntax error gives a discarded value, and
  // allow comments in the file.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  name = j.value("name", std::string());
  if (j.contains("wrapMode") && !ReadWrap(j["wrapMode"], wrapMode)) {
    error = "wrapMode must be Default, Once, Loop, PingPong or Clamp";
    return false;
  }
  curves.clear();
  float lastKey = 0.0f;
  for (const auto& c : j.value("curves", nlohmann::json::array())) {
    AnimationCurve curve;
    curve.path = c.value("path", std::string());
    const std::string property = c.value("property", std::string("position"));
    if (property == "position") curve.property = AnimationCurve::Property::Position;
    else if (property == "rotation") curve.property = AnimationCurve::Property::Rotation;
    else if (property == "scale") curve.property = AnimationCurve::Property::Scale;
    else {
      error = "unknown property \"" + property + "\" (position, rotation or scale)";
      return false;
    }
    for (const auto& k : c.value("keys", nlohmann::json::array())) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_array() ||
          k[1].size() != 3) {
        error = "a key is [time, [x, y, z]]";
        return false;
      }
      AnimationCurve::Key key;
      key.time = k[0].get<float>();
      for (int i = 0; i < 3; ++i) {
        if (!k[1][i].is_number()) {
          error = "key values are numbers";
          return false;
        }
        key.value[i] = k[1][i].get<float>();
      }
      key.rotation = QuatFromEuler(key.value);
      curve.keys.push_back(key);
    }
    // Sample's end checks and binary search, and the back() below, need ascending times; the file
    // may list keys in another order.
    std::sort(curve.keys.begin(), curve.keys.end(),
              [](const auto& a, const auto& b) { return a.time < b.time; });
    if (!curve.keys.empty()) lastKey = std::max(lastKey, curve.keys.back().time);
    curves.push_back(std::move(curve));
  }
  length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : lastKey;
  // The negated test also turns NaN into 0, which a plain length < 0 would let through.
  if (!(length >= 0.0f)) length = 0.0f;
  return true;
}

}  // namespace hr
