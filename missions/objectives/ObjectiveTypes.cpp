/*
 * Describes the enum and the three structs of a level to the engine by name, member by member. The
 * work is done by the initialisers of namespace-scope constants, which run in the order written: a
 * type is registered before the one that contains it, up to `Level`.
 */
#include "missions/objectives/ObjectiveTypes.h"

#include "engine/core/Registration.h"

namespace {

const hr::EnumRegistration<ObjectiveTypes> kObjectiveTypes(
    "ObjectiveTypes", {{"Secure", ObjectiveTypes::Secure},
                       {"Kill", ObjectiveTypes::Kill},
                       {"Rescue", ObjectiveTypes::Rescue}});

const auto kAssociatedObject = hr::RecordRegistration<AssociatedObject>("AssociatedObject")
    .Field("DisableOnNext", &AssociatedObject::DisableOnNext)
    .Field("Prefab", &AssociatedObject::Prefab)
    .Field("AObject", &AssociatedObject::AObject)
    .Field("Instanced", &AssociatedObject::Instanced);

// The strings are names in their own right: "AsociatedObjects" has one s where the type
// `AssociatedObject` has two, so correcting one spelling alone parts the name from scenes written
// with it.
const auto kObjective = hr::RecordRegistration<Objective>("Objective")
    .Field("type", &Objective::type)
    .Field("SwitchPlayer", &Objective::SwitchPlayer)
    .Field("PositionRef", &Objective::PositionRef)
    .Field("Use", &Objective::Use)
    .Field("AsociatedObjectsToEnable", &Objective::AsociatedObjectsToEnable)
    .Field("AsociatedObjectsToDisable", &Objective::AsociatedObjectsToDisable)
    .Field("AsociatedObjects", &Objective::AsociatedObjects);

const auto kLevel = hr::RecordRegistration<Level>("Level")
    .Field("SwitchPlayer", &Level::SwitchPlayer)
    .Field("PositionRef", &Level::PositionRef)
    .Field("Name", &Level::Name)
    .Field("All", &Level::All);

}  // namespace
