#include "gameflow/ObjectiveHandlerBase.h"

#include "engine/core/Registration.h"

namespace {

// Registered under its own name so that the handler type can name it as its base; scene files
// use the handler's name.
const auto kRegistration = hr::Registration<ObjectiveHandlerBase>("ObjectiveHandlerBase")
    .Field("LevelsOrder", &ObjectiveHandlerBase::LevelsOrder)
    .Field("currentLevel", &ObjectiveHandlerBase::currentLevel)
    .Field("Progress", &ObjectiveHandlerBase::Progress)
    .Operation("PreObjective", &ObjectiveHandlerBase::PreObjective)
    .Operation("InitObjeiveMech", &ObjectiveHandlerBase::InitObjeiveMech);

}  // namespace
