// One of (at least) three looks of the environment's materials, drawn at random when the
// component starts: ground, walls, ceiling and doors get texture, normal map, emission map,
// colour and emission colour of the variant; the neutral and marble surfaces texture and colour.
// Next and Prev only step the stored "EnvSelectedTexture"; the look shown stays the random one.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {
class Material;
class Texture;
}

class EnvirementTextureSelection : public hr::Component {
public:
  using Textures = std::vector<std::shared_ptr<hr::Texture>>;
  using Colors = std::vector<hr::Color>;

  // [SECTION] Set in the scene: the materials and, per array, one entry per variant
  std::shared_ptr<hr::Material> Ground, Wall, Ceiling, Door, Neutral, Door1, Door2, Marble;
  Textures GroundTexture, GroundNormal, WallTexture, WallNormal, CeilingTexture, CeilingNormal,
      DoorTexture, DoorNormal, NeutralTexture, MarbleTexture;
  Colors GroundColor, GroundEmissionColor, WallColor, WallEmissionColor, CeilingColor,
      CeilingEmissionColor, DoorColor, DoorEmissionColor, NeutralColor, MarbleColor;

  // [SECTION] Operations
  // The stored look + 1, wrapping to 0 at the number of GroundTexture entries; stored and logged.
  void Next();
  // The stored look - 1, wrapping to that number - 1 below 0; logged and stored.
  void Prev();

  // The variant drawn at start (-1 before).
  int GetVariant() const { return variant_; }
  // Sets variant `a` on the materials; a missing material or entry skips its part with a line.
  void ApplyVariant(int a);

  void OnStart() override;

private:
  // The full set of a lit, emissive surface (ground, walls, ceiling, doors).
  void ApplySurface(const std::shared_ptr<hr::Material>& material, const char* field,
                    const Textures& texture, const Textures& normal, const Colors& color,
                    const Colors& emission, int a, const char* arrays);
  // Texture and colour only (neutral, marble).
  void ApplyPlain(const std::shared_ptr<hr::Material>& material, const char* field,
                  const Textures& texture, const Colors& color, int a, const char* arrays);

  static constexpr int kVariants = 3;
  int variant_ = -1;
};
