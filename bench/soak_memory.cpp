// Memory soak: plays many game seconds headless on the shipped levels with a fleet of fixed size
// and a level load every so often, and prints the live heap at intervals. The heap must stay
// flat once the first minute of play has filled the pools.
// Usage: soak_memory [game seconds = 200000] [seconds between level loads = 5] [balls = 50]
//                    [seconds between lines = 10000]
// A load every 5 s lets the first minute visit each of the twelve shipped levels once, so the
// tables a level sizes on its first visit are full before the measure starts.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "alloc_counter.h"
#include "app/boot.h"
#include "platform/engine/engine.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "playfield/balls_controller.h"

namespace {

double Arg(int argc, char** argv, int i, double fallback) {
    return argc > i ? std::strtod(argv[i], nullptr) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = Arg(argc, argv, 1, 200000);
    const double loadEvery = Arg(argc, argv, 2, 5);
    const int balls = static_cast<int>(Arg(argc, argv, 3, 50));
    const double printEvery = Arg(argc, argv, 4, 10000);

    sl::LogCapture quiet;  // every hand-over writes a line; a soak would fill memory with them
    BootOptions boot;
    boot.seed = 1;
    // The fleet's size comes from the save, and nothing is bought: it stays this size.
    boot.openSave = [balls] {
        auto save = std::make_unique<sl::KeyValueStore>();
        save->SetInt("Level_Add", balls);
        save->SetInt("IsTutorialFinished", 1);
        return save;
    };
    std::string error;
    std::unique_ptr<sl::Engine> started = BootGame(std::move(boot), error);
    if (!started) {
        std::fprintf(stderr, "soak_memory: %s\n", error.c_str());
        return 1;
    }
    sl::Engine& engine = *started;

    constexpr double kFrame = 1.0 / 60;
    const long long frames = static_cast<long long>(seconds * 60);
    const long long loadFrames = static_cast<long long>(loadEvery * 60);
    const long long printFrames = static_cast<long long>(printEvery * 60);
    // Each line shows the least live heap seen at one phase of the level cycle (the frame after
    // the first level is loaded) during its interval: what play happens to hold at a moment
    // scatters single samples by a tenth, while a leak lifts the floor.
    long long first = -1, last = -1, floor = -1, loads = 0;
    long long lineEnd = 60 * 60;  // the first line covers the first minute
    std::printf("%12s %16s %10s %8s\n", "game s", "live heap floor", "objects", "loads");
    for (long long f = 1; f <= frames; ++f) {
        engine.RunFrame(kFrame);
        quiet.lines.clear();
        if (loadFrames <= 0 || (f % loadFrames == 1 && engine.activeSceneIndex() == 0)) {
            long long live = HeldBytes();  // no C code runs headless with the memory store
            if (floor < 0 || live < floor) floor = live;
        }
        if (f == lineEnd || f == frames) {
            std::printf("%12.0f %16lld %10zu %8lld\n", static_cast<double>(f) * kFrame, floor,
                        engine.scene().objectCount(), loads);
            std::fflush(stdout);
            if (f > 60 * 60 && first < 0) first = floor;
            last = floor;
            floor = -1;
            lineEnd += printFrames;
        }
        if (loadFrames > 0 && f % loadFrames == 0) {
            // Every level starts at its first shape, so each visit builds the same bricks: the
            // shape a level shows at load otherwise follows the progress made in the level
            // before, and a shape of more bricks would read as growth.
            engine.store().SetInt("BricksShapeIndex", 0);
            engine.LoadScene((engine.activeSceneIndex() + 1) % engine.sceneCount());
            ++loads;
        }
    }
    if (first > 0 && last > 0) {
        std::printf(
            "growth from the first interval after the first minute to the last: %+lld "
            "bytes (%+.3f %%)\n",
            last - first, 100.0 * static_cast<double>(last - first) / static_cast<double>(first));
    }
    return 0;
}
