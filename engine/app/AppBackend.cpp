/*
 * Holds the program's one backend factory and supplies the default clock; static registrations
 * fill the slot during start-up, and Create later calls whatever was stored.
 */
#include "engine/app/AppBackend.h"

#include <chrono>

#include "engine/core/Log.h"

namespace hr {
namespace {

struct Registered {
  std::string name;
  AppBackendFactory factory;
};

// A function-local static, so it is ready even when a registration in another source file runs
// first.
Registered& Slot() {
  static Registered registered;
  return registered;
}

}  // namespace

double AppBackend::NowSeconds() const {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void AppBackends::Register(std::string name, AppBackendFactory factory) {
  Registered& slot = Slot();
  // The first factory stays; which one that is depends on static initialisation order.
  if (slot.factory) {
    Log::Error("two app backends are registered (" + slot.name + ", " + name + "); keeping " +
               slot.name);
    return;
  }
  slot = Registered{std::move(name), std::move(factory)};
}

bool AppBackends::HasFactory() { return static_cast<bool>(Slot().factory); }

const std::string& AppBackends::Name() { return Slot().name; }

std::unique_ptr<AppBackend> AppBackends::Create(const AppBackendSettings& settings) {
  return Slot().factory ? Slot().factory(settings) : nullptr;
}

}  // namespace hr
