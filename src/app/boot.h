// The start that the desktop, the web and the benchmarks share: the level files read, an engine
// with the caller's seed, save and services, the game's scenes and the first level loaded. Also
// the ball stand, which keeps a level stocked with a chosen number of balls for measuring.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/level_scene.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

// The level files of the source tree natively, of the bundle on the web.
inline constexpr const char* kBundledLevelsDir = SHATTERLOOP_ASSET_DIR "/levels";

// What a start-up may choose: the level folder, the seed, how the save opens, the services.
struct BootOptions {
    std::string levelsDir = kBundledLevelsDir;
    std::optional<uint64_t> seed;  // none: from the clock
    // Opens the save, which is then checked against the game's rules before the first scene
    // reads it. Called only once the level files have been read, so that a game that cannot
    // start leaves the save as it was. Unset: the engine keeps its own store in memory.
    std::function<std::unique_ptr<sl::KeyValueStore>()> openSave;
    // The host's services in place of the engine's stand-ins, there before the first scene.
    sl::Services services;
    SceneOptions scene;
};

// The engine with the first level loaded, no frame run yet and no host attached. Null, with
// `error` naming the folder or file, when the level files cannot be read.
std::unique_ptr<sl::Engine> BootGame(BootOptions options, std::string& error);

// Rebuilds the current brick shape once a quarter of it is gone, so that the field never
// empties and contacts, labels, credits and breaks keep flowing at the rate of real play.
void RenewWornShape();

// A measuring stand: on the first frame that has a shape and a fleet, `balls` balls on bricks
// sturdy enough that even that many cannot clear the shape within the frame that would have to
// notice; after that the shape is renewed as in RenewWornShape. A stand given `brickHits` builds
// the bricks with that many hit points instead, so that a high figure keeps every brick whole
// and the measured contacts free of breaks and renewals.
class BallStand {
  public:
    explicit BallStand(int balls, int brickHits = 0) : balls_(balls), brickHits_(brickHits) {}
    // Call after every frame.
    void AfterFrame();
    int balls() const { return balls_; }

  private:
    int balls_;
    int brickHits_;
    bool stocked_ = false;
};
