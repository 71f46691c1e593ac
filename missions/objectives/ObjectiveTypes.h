// The authored shape of a level: its objectives in order of play and, per objective, the scene
// objects that come and go with it. Written in the game scene file as fields of the objective
// handler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/scenes/Template.h"

// What completes an objective. Secure and Rescue: a progress call; Kill: the death of as many
// enemies as the objective has associated objects (or a progress call).
enum class ObjectiveTypes : int {
  Secure = 0,
  Kill = 1,
  Rescue = 2,
};

// One object that belongs to an objective: a scene object shown when the objective starts, or a
// copy of a template made at an anchor.
struct AssociatedObject {
  bool DisableOnNext = false;               // removed when the objective is done
  std::shared_ptr<hr::Template> Prefab;     // when set, a copy is made when the objective starts
  hr::Ref<hr::GameObject> AObject;          // the object itself, or the anchor of the copy
  hr::Ref<hr::GameObject> Instanced;        // the copy; filled at run time
};

// One step of a level.
struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Secure;
  bool SwitchPlayer = false;                // the player moves to PositionRef when it starts
  hr::Ref<hr::GameObject> PositionRef;
  bool Use = false;                         // the two lists below apply when it starts
  std::vector<hr::Ref<hr::GameObject>> AsociatedObjectsToEnable;
  std::vector<hr::Ref<hr::GameObject>> AsociatedObjectsToDisable;
  std::vector<AssociatedObject> AsociatedObjects;
};

// A level: its objectives in order of play. The objective logic reads `All` only.
struct Level {
  bool SwitchPlayer = false;
  hr::Ref<hr::GameObject> PositionRef;
  std::string Name;
  std::vector<Objective> All;
};
