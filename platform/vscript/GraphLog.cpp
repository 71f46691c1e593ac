/*
 * Puts the runtime's prefix before each text and hands the line to the engine log at the matching
 * level.
 */
#include "platform/vscript/GraphLog.h"

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr::vscript {

void LogMessage(std::string_view text) { Log::Info(Str(kLogPrefix, text)); }
void LogWarning(std::string_view text) { Log::Warn(Str(kLogPrefix, text)); }
void LogError(std::string_view text) { Log::Error(Str(kLogPrefix, text)); }

}  // namespace hr::vscript
