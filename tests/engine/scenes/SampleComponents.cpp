#include "tests/engine/scenes/SampleComponents.h"

#include "engine/core/Registration.h"
#include "engine/scenes/SceneFiles.h"

// What a component file includes to register itself (and templates and the scene files, which
// game code includes) must not bring in the JSON library: it costs every component file about a
// quarter of its compile.
#if defined(INCLUDE_NLOHMANN_JSON_HPP_) || defined(INCLUDE_NLOHMANN_JSON_FWD_HPP_)
#error "component headers include nlohmann/json: keep it behind JsonView (engine/core/JsonView.h)"
#endif

namespace hr::test {
namespace {

const EnumRegistration<SampleMood> kMood("SampleMood",
                                         {{"Calm", SampleMood::Calm}, {"Alert", SampleMood::Alert}});
const auto kShot = RecordRegistration<SampleShot>("SampleShot")
                       .Field("anchor", &SampleShot::anchor)
                       .Field("delay", &SampleShot::delay);

// The fields targetAtCreate and creates are left out, so a file cannot set them. A test expects
// the unknown-field message to list SightDistance, Mood and Target first, in this order.
const auto kGuard = Registration<SampleGuard>("SampleGuard")
                        .Field("SightDistance", &SampleGuard::SightDistance)
                        .Field("Mood", &SampleGuard::Mood)
                        .Field("Target", &SampleGuard::Target)
                        .Field("Gun", &SampleGuard::Gun)
                        .Field("Shots", &SampleGuard::Shots)
                        .Field("Drop", &SampleGuard::Drop)
                        .Field("Shout", &SampleGuard::Shout)
                        .Field("Callsign", &SampleGuard::Callsign);
const auto kGun = Registration<SampleGun>("SampleGun")
                      .Field("ClipSize", &SampleGun::ClipSize)
                      .Field("Owner", &SampleGun::Owner);
const auto kNote = Registration<SampleNote>("SampleNote").Field("Text", &SampleNote::Text);
const auto kKeeper = Registration<SampleKeeper>("SampleKeeper").Field("Label", &SampleKeeper::Label);

// The bool exists to run the lambda at static initialization, as a loader is registered by a call
// and not by an object.
const bool kClipLoader = [] {
  Assets::RegisterLoader<SampleClip>(
      "clip", [](const std::filesystem::path& file, std::string_view, Runtime&) {
        // An empty path gives null, and any other path gives a new clip without reading the file.
        return file.empty() ? nullptr : std::make_shared<SampleClip>();
      });
  return true;
}();

}  // namespace
}  // namespace hr::test
