/*
 * Folds a running time into a clip's length and writes the sampled curves to local transforms,
 * caching each curve's target object after the first lookup.
 */
#include "engine/animation/ClipSampler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hr {

float WrapTime(float time, float length, WrapMode mode) {
  if (length <= 0.0f) return 0.0f;
  switch (mode) {
    case WrapMode::Loop: {
      float t = std::fmod(time, length);
      // fmod keeps the sign of the time: -0.5 in a clip of 2 gives -0.5, which becomes 1.5.
      return t < 0.0f ? t + length : t;
    }
    case WrapMode::PingPong: {
      float t = std::fmod(std::abs(time), 2.0f * length);
      // The second half of the double length runs back: time 3 in a clip of 2 gives 4 - 3 = 1.
      return t > length ? 2.0f * length - t : t;
    }
    default: return std::clamp(time, 0.0f, length);
  }
}

void ClipSampler::Apply(const AnimationClip& clip, float time, Transform& root) {
  // The root is not compared, so a caller that moves to another root must call Reset first.
  if (boundClip_ != &clip || targets_.size() != clip.curves.size()) {
    boundClip_ = &clip;
    targets_.assign(clip.curves.size(), Ref<GameObject>());
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
      Transform* target = clip.curves[i].path.empty() ? &root : root.Find(clip.curves[i].path);
      if (target) {
        targets_[i] = &target->GetGameObject();
      } else {
        Log::WarnOnce("clip-path:" + clip.GetPath() + ":" + clip.curves[i].path,
                      "clip " + clip.name + ": no object \"" + clip.curves[i].path + "\" under " +
                          root.GetGameObject().GetPath());
      }
    }
  }
  for (std::size_t i = 0; i < clip.curves.size(); ++i) {
    GameObject* object = targets_[i].Get();
    if (!object) continue;
    const AnimationCurve& curve = clip.curves[i];
    // Sampling no keys would give a default value and overwrite the object's own pose.
    if (curve.keys.empty()) continue;
    Transform& t = object->GetTransform();
    switch (curve.property) {
      case AnimationCurve::Property::Position: t.SetLocalPosition(curve.SampleVector(time)); break;
      case AnimationCurve::Property::Rotation: t.SetLocalRotation(curve.SampleRotation(time)); break;
      case AnimationCurve::Property::Scale: t.SetLocalScale(curve.SampleVector(time)); break;
    }
  }
}

}  // namespace hr
