// What a bullet leaves where it strikes: a hole in walls and props that stays until newer holes
// take its place, and a short puff (blood on characters, dust on anything else) that turns to
// face the camera while it grows and goes.
//
// One per scene, on an object of its own that the first shot makes (`For`). The holes and puffs
// are pooled objects made with it, drawing one quad mesh under one material each, so the frame
// instances them; nothing is made or freed while shooting. A hole goes when what it sits on is
// hidden, destroyed or moved.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {
class Camera;
class Material;
class Runtime;
class Scene;
}

class ImpactEffects : public hr::Component {
public:
  static constexpr int kHoleCount = 48;    // holes shown at once; the oldest makes room
  static constexpr int kPuffCount = 8;     // puffs shown at once
  static constexpr float kHoleSize = 0.11f;       // metres across
  static constexpr float kHoleLift = 0.006f;      // metres off the surface, clear of its depth
  static constexpr float kPuffSeconds = 0.28f;

  // The scene's impact effects, made on first use; null only when the scene cannot make objects.
  static ImpactEffects* For(hr::Scene& scene);

  // A hole at `point` on a surface facing `normal`, on `surface` (it goes when that goes).
  void AddHole(const hr::Vec3& point, const hr::Vec3& normal, const hr::Ref<hr::GameObject>& surface);
  // A puff at `point` off a surface facing `normal`: blood on a character, else dust.
  void AddPuff(const hr::Vec3& point, const hr::Vec3& normal, bool flesh);

  // Holes and puffs showing now (for tests).
  int GetHoleCount() const;
  int GetPuffCount() const;

  void OnCreate() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

private:
  struct Hole {
    hr::Ref<hr::GameObject> object;
    hr::Ref<hr::GameObject> surface;
    hr::Vec3 surfaceAt{0.0f};     // where the surface stood when struck
    bool live = false;
  };
  struct Puff {
    hr::Ref<hr::GameObject> object;
    hr::Vec3 at{0.0f};
    double started = 0.0;
    bool flesh = false;
    bool live = false;
  };

  hr::GameObject* MakeQuad(const char* what, int index, const std::shared_ptr<hr::Material>& material);
  void Retire(Hole& hole);
  // The camera puffs turn to, found again at most once a second while there is none (finding
  // one walks the scene).
  const hr::Camera* FacingCamera(double now);

  std::array<Hole, kHoleCount> holes_{};
  std::array<Puff, kPuffCount> puffs_{};
  int nextHole_ = 0;
  int nextPuff_ = 0;
  unsigned holesMade_ = 0;
  hr::Ref<hr::Camera> camera_;
  double cameraLookedFor_ = -1e9;
  std::shared_ptr<hr::Material> holeMaterial_;
  std::shared_ptr<hr::Material> bloodMaterial_;
  std::shared_ptr<hr::Material> dustMaterial_;
};
