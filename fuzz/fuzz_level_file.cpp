// libFuzzer target for the level-file reader: any bytes either give one bounded error line
// naming the file, or a level whose every number is within the limits the game builds on.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/level_file.h"
#include "store_checks.h"

// Hands the input bytes as text to ParseLevelText and checks whichever outcome comes back. Without
// a level, only the error line is examined and the run ends there. With one, its name, shapes,
// upgrade tracks and ball colour are checked in turn, and the first check that fails aborts the
// process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = "fuzz/level.json";
    std::string error;
    std::optional<LevelData> level =
        ParseLevelText(path, std::string(reinterpret_cast<const char*>(data), size), error);
    if (!level) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        FUZZ_REQUIRE(error.rfind(path + ": ", 0) == 0);
        FUZZ_REQUIRE(error.size() <= kMaxErrorLine + 3);
        for (char c : error)
            FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        return 0;
    }
    FUZZ_REQUIRE(!level->name.empty());
    FUZZ_REQUIRE(!level->shapes.empty() && level->shapes.size() <= kMaxShapesPerLevel);
    for (const ShapeData& shape : level->shapes) {
        FUZZ_REQUIRE(shape.maxHits >= 1 && shape.maxHits <= kMaxShapeHits);
        FUZZ_REQUIRE(shape.rows >= 1 && shape.rows <= kMaxShapeRows);
        FUZZ_REQUIRE(shape.columns >= 1 && shape.columns <= kMaxShapeColumns);
        FUZZ_REQUIRE(!shape.cells.empty());
        for (auto [c, r] : shape.cells) {
            FUZZ_REQUIRE(c >= 0 && c < shape.columns && r >= 0 && r < shape.rows);
        }
    }
    // A track may be absent, and then it has no numbers to check.
    for (const auto& track : {level->add, level->power, level->income}) {
        if (!track) continue;
        // The finite test matters because infinity would pass the lower bound alone.
        FUZZ_REQUIRE(std::isfinite(track->price) && track->price >= kMinTrackPrice);
        FUZZ_REQUIRE(std::isfinite(track->multiplier) && track->multiplier >= 1);
    }
    for (float c : level->ballColor)
        FUZZ_REQUIRE(c >= 0 && c <= 1);
    return 0;
}
